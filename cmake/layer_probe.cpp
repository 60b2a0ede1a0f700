// One include, LAYER_PROBE_HEADER, compiled with a layer's include folders and flags: the
// layer checks (cmake/layer_check.cmake) build it to show that a header out of the layer's
// reach is not found and that one within it is.
#include LAYER_PROBE_HEADER
