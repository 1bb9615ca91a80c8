#include "vcl/image_control.h"
