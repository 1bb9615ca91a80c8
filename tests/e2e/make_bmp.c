/* make_bmp: writes a plain 24-bit bitmap of one colour, the picture fixture of the
 * end-to-end tests (its size sets the window's proportions, its colour is easy to find
 * on a screenshot).
 *
 *   make_bmp WIDTH HEIGHT RRGGBB FILE
 */
#include <stdio.h>
#include <stdlib.h>

#include "little_endian.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    fputs("usage: make_bmp WIDTH HEIGHT RRGGBB FILE\n", stderr);
    return 2;
  }
  long width = atol(argv[1]), height = atol(argv[2]);
  unsigned long rgb = strtoul(argv[3], NULL, 16);
  if (width < 1 || height < 1 || width > 8192 || height > 8192) {
    fputs("make_bmp: size out of range\n", stderr);
    return 2;
  }
  FILE* f = fopen(argv[4], "wb");
  if (!f) {
    perror(argv[4]);
    return 1;
  }
  const unsigned long row = (unsigned long)((width * 3 + 3) & ~3L);
  const unsigned long pixels = row * (unsigned long)height;
  fputc('B', f);
  fputc('M', f);
  put32(f, 54 + pixels); /* file size */
  put32(f, 0);
  put32(f, 54); /* offset of the pixels */
  put32(f, 40); /* BITMAPINFOHEADER */
  put32(f, (unsigned long)width);
  put32(f, (unsigned long)height);
  put16(f, 1);
  put16(f, 24);
  put32(f, 0); /* BI_RGB */
  put32(f, pixels);
  put32(f, 2835);
  put32(f, 2835);
  put32(f, 0);
  put32(f, 0);
  for (long y = 0; y < height; ++y) {
    unsigned long written = 0;
    for (long x = 0; x < width; ++x, written += 3) {
      fputc(rgb & 0xFF, f);
      fputc((rgb >> 8) & 0xFF, f);
      fputc((rgb >> 16) & 0xFF, f);
    }
    for (; written < row; ++written) fputc(0, f);
  }
  return fclose(f) == 0 ? 0 : 1;
}
