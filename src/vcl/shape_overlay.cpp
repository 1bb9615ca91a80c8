#include "vcl/shape_overlay.h"
