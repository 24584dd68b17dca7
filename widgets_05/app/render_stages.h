// --render-stages OUT: every stage of every camera's pipeline as the Pipeline window shows it,
// written without a window to OUT-<camera>-<stage> with OUT's extension (.png, .svg or .pdf),
// both counted from 1, on a canvas of the asked nominal size. It loads the cameras and the
// scene (if one is given) as --render does but prints nothing: only a failure is reported.
#pragma once

#include <QString>

struct command_line;

// OUT-<camera>-<stage>.<extension>, the numbers counted from 1.
QString stage_picture_name(const QString& out, int camera, int stage);

// Returns the exit status: 0 when every stage is written, 1 after reporting a failure on
// standard error (no file of the stage that failed, nor of any stage when the cameras or the
// scene could not be read or a name would overwrite one of them).
int render_stages(const command_line& options);
