/* make_tangle_wmf: writes a placeable WMF of filled polygons whose points lie at random over
 * the whole 16-bit range, filled by the winding rule: figures that cross themselves thousands
 * of times, slow to paint in any size (the heavy picture of the responsiveness tests). Each
 * is bounded by the rendering's work budget, so a picture that is to take all of it holds
 * several. The same seed gives the same file.
 *
 *   make_tangle_wmf POINTS SEED FILE [POLYGONS, default 1]
 */
#include <stdio.h>
#include <stdlib.h>

#include "little_endian.h"

static void record(FILE* f, unsigned long words, unsigned function) {
  put32(f, words);
  put16(f, function);
}

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    fputs("usage: make_tangle_wmf POINTS SEED FILE [POLYGONS]\n", stderr);
    return 2;
  }
  const long points = atol(argv[1]);
  const long polygons = argc == 5 ? atol(argv[4]) : 1;
  if (points < 3 || points > 32000 || polygons < 1 || polygons > 1000) {
    fputs("make_tangle_wmf: points or polygons out of range\n", stderr);
    return 2;
  }
  srand((unsigned)strtoul(argv[2], NULL, 10));
  FILE* f = fopen(argv[3], "wb");
  if (!f) {
    perror(argv[3]);
    return 1;
  }
  /* placeable header: key, handle, bounds, units per inch, reserved, checksum */
  const unsigned header[10] = {0xCDD7, 0x9AC6, 0, 0xC000, 0xC000, 0x3FFF, 0x3FFF, 1440, 0, 0};
  unsigned checksum = 0;
  for (int i = 0; i < 10; ++i) {
    put16(f, header[i]);
    checksum ^= header[i];
  }
  put16(f, checksum);
  const unsigned long polygonWords = 4 + 2 * (unsigned long)points;
  const unsigned long totalWords = 9 + 5 + 5 + 7 + 4 + 4 + polygons * polygonWords + 3;
  put16(f, 1);     /* in memory */
  put16(f, 9);     /* header words */
  put16(f, 0x300); /* version */
  put32(f, totalWords);
  put16(f, 1);            /* objects */
  put32(f, polygonWords); /* largest record */
  put16(f, 0);
  record(f, 5, 0x020B); /* SETWINDOWORG y x: the middle half of the range is shown */
  put16(f, 0xC000);
  put16(f, 0xC000);
  record(f, 5, 0x020C); /* SETWINDOWEXT y x */
  put16(f, 0x7FFF);
  put16(f, 0x7FFF);
  record(f, 7, 0x02FC); /* CREATEBRUSHINDIRECT: solid, dark blue */
  put16(f, 0);
  put32(f, 0x00800000UL);
  put16(f, 0);
  record(f, 4, 0x012D); /* SELECTOBJECT 0 */
  put16(f, 0);
  record(f, 4, 0x0106); /* SETPOLYFILLMODE WINDING */
  put16(f, 2);
  for (long p = 0; p < polygons; ++p) {
    record(f, polygonWords, 0x0324); /* POLYGON */
    put16(f, (unsigned)points);
    for (long i = 0; i < 2 * points; ++i) put16(f, (unsigned)(rand() & 0xFFFF));
  }
  record(f, 3, 0x0000); /* EOF */
  return fclose(f) == 0 ? 0 : 1;
}
