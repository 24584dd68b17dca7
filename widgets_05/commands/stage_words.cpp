/*
 * Turns pipeline stages, their factors and matrices into text. Headings and details are built
 * separately, so a caller can add to the heading before joining them; numbers in factors and
 * matrices go through exact_words and so through number_words, which keeps them unrounded.
 */
#include "widgets_05/commands/stage_words.h"

#include <QAction>
#include <QStringList>
#include <QWidget>
#include <cmath>

#include "graphic_05/world/pipeline_stages.h"
#include "widgets_05/commands/status_words.h"

QString four_digits(double value) {
  if (value == 0) return "0";  // a negative zero as well: the exact text tells them apart
  // Four significant digits, not decimals: 12345.6 becomes "1.235e+04".
  return QString::number(value, 'g', 4);
}

QString exact_words(double value) { return QString::fromStdString(number_words(value)); }

QString exact_words(const matrix& m) {
  QStringList rows;
  for (const auto& row : m.m) {
    QStringList entries;
    for (double v : row) entries << exact_words(v);
    rows << entries.join(", ");
  }
  return "[" + rows.join("; ") + "]";
}

QString stage_heading(const pipeline_stages& stages, std::size_t index) {
  const pipeline_stage& stage = stages.stages()[index];
  // Stages count from 0 but are numbered from 1. Title and space are filled in by one call, so a
  // "%3" inside a title is not taken for a place marker.
  return QString("%1. %2: %3")
      .arg(index + 1)
      .arg(QString::fromStdString(stage.title), QString::fromStdString(stage.space));
}

QString factor_words(const viewing_factor& factor) {
  QStringList values;
  for (const factor_value& v : factor.from) {
    QStringList numbers;
    for (double x : v.values) numbers << exact_words(x);
    // A single number stands bare, as in "n = 2"; several are put in brackets, as in "n = (1, 0,
    // 2)".
    const QString shown = numbers.size() == 1 ? numbers.front() : "(" + numbers.join(", ") + ")";
    values << QString::fromStdString(v.name) + " = " + shown;
  }
  QString words = QString::fromStdString(factor.name + " = " + factor.form);
  if (!values.isEmpty()) words += "; " + values.join(", ");
  return words;
}

QString stage_details(const pipeline_stages& stages, std::size_t index) {
  const pipeline_stage& stage = stages.stages()[index];
  // Each line is optional, and joining none gives an empty text, so callers that put this after a
  // heading must expect a trailing line break.
  QStringList lines;
  if (stage.factor) lines << factor_words(*stage.factor);
  if (stage.kind == stage_kind::clipped)
    lines << "Black: what clipping keeps; grey: what it cuts away; red: where it cuts an edge";
  if (!stage.note.empty()) lines << QString::fromStdString(stage.note);
  return lines.join("\n");
}
