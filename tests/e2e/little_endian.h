/* Little-endian words for the fixture writers (make_bmp, make_tangle_wmf): both formats store
 * them so. */
#pragma once
#include <stdio.h>

static inline void put16(FILE* f, unsigned v) {
  fputc(v & 0xFF, f);
  fputc((v >> 8) & 0xFF, f);
}

static inline void put32(FILE* f, unsigned long v) {
  put16(f, v & 0xFFFF);
  put16(f, (v >> 16) & 0xFFFF);
}
