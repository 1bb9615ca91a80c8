#include "metafile_writer.h"
