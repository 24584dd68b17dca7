// The mesh library's reader: a program of its own, which the viewer starts for each file in a
// format of the library's (graphic_05/isolated_read.h), so that a crash or a hang of the
// library on a hostile file fails that load alone. It is not meant to be run by hand.
#include "graphic_05/readers/mesh_library_file.h"
#include "graphic_05/readers/reader_child.h"

int main(int argc, char** argv) { serve_model_read(argc, argv, read_with_mesh_library); }
