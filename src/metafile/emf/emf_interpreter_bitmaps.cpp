// The meaning of EMF bitmap records, and the bitmaps they carry.
#include "metafile/reading/dib.h"
#include "metafile/emf/emf_interpreter.h"
#include "metafile/emf/emf_types.h"

#include <algorithm>
#include <cmath>

namespace korvel::metafile {

// Decodes the bitmaps EMF records carry and draws them through the device context. PlayBitmap
// reads a record's fields, has ReadRecordDib find and decode the pixels, works transparency,
// fading or a mask into the image's alpha, and passes the image to Blit with source, target and
// raster operation. All decoding draws on the budget kept in bitmaps_, so earlier bitmaps reduce
// what later ones may use.
Dib ReadRecordDib(const ByteReader& record, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits,
                  const DibOptions& options) {
  if (cbBmi == 0) return {};
  const QByteArrayView info = record.Slice(offBmi, cbBmi);
  QByteArrayView bits = record.Slice(offBits, cbBits);
  if (info.isEmpty()) return {};
  if (bits.isEmpty() && cbBits > 0) {
    // Bits cut short by the record's end: take what is there.
    if (offBits < uint64_t(record.Size())) bits = record.Slice(offBits, record.Size() - offBits);
  }
  return DecodeDib(info, bits, options);
}

bool EmfInterpreter::PlayBitmap(uint32_t type, ByteReader& r, const ByteReader& record) {
  switch (type) {
    case emr::BITBLT:
    case emr::STRETCHBLT:
    case emr::TRANSPARENTBLT:
    case emr::ALPHABLEND:
    case emr::MASKBLT: {
      r.Skip(16);
      const int32_t xDest = r.I32(), yDest = r.I32(), cxDest = r.I32(), cyDest = r.I32();
      // The field changes meaning with the type: a raster operation for most, the colour to leave
      // out for TRANSPARENTBLT, and packed blend settings for ALPHABLEND.
      const uint32_t rop = r.U32();
      const int32_t xSrc = r.I32(), ySrc = r.I32();
      r.Skip(24);  // source transform
      r.U32();     // source background colour
      const uint32_t usage = r.U32();
      const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
      // BITBLT and MASKBLT do not stretch and store no source size, so the target's size stands
      // for both.
      int32_t cxSrc = cxDest, cySrc = cyDest;
      uint32_t offBmiMask = 0, cbBmiMask = 0, offBitsMask = 0, cbBitsMask = 0;
      if (type == emr::MASKBLT) {
        // The mask's origin and colour usage are passed over to reach its offsets.
        r.I32();
        r.I32();
        r.U32();
        offBmiMask = r.U32(), cbBmiMask = r.U32(), offBitsMask = r.U32(), cbBitsMask = r.U32();
      } else if (type != emr::BITBLT) {
        cxSrc = r.I32();
        cySrc = r.I32();
      }
      if (!r.Ok()) return true;
      const QRectF target(xDest, yDest, cxDest, cyDest);
      const QRectF source(xSrc, ySrc, cxSrc, cySrc);
      DibOptions options;
      options.keepAlpha = type == emr::ALPHABLEND && ((rop >> 24) & 1);  // AC_SRC_ALPHA
      options.paletteIndices = usage == 1;
      // A mirrored target has negative extents; it is normalized for measuring the scale, while
      // Blit still gets the original.
      options.devicePerPixel = DevicePerPixel(source, dc_.ToDevice().mapRect(target.normalized()));
      options.budget = &bitmaps_;
      const Dib dib = ReadRecordDib(record, offBmi, cbBmi, offBits, cbBits, options);
      QImage image = dib.image;
      if (image.isNull() || cbBmi == 0) {
        // Without a source the operation may still paint the target. ALPHABLEND needs a fixed code
        // here, because its own field is no raster operation.
        dc_.Blit(QImage(), QRectF(), target, type == emr::ALPHABLEND ? 0x00AA0029u : rop);
        return true;
      }
      if (type == emr::TRANSPARENTBLT) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        // Alpha is masked off on both sides, so only red, green and blue decide. Matching pixels
        // become 0, fully transparent.
        const QRgb key = ColorFromRef(rop).rgb() & 0xFFFFFF;
        for (int y = 0; y < image.height(); ++y) {
          auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
          for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
        }
      }
      uint32_t effectiveRop = rop;
      if (type == emr::ALPHABLEND) {
        const int constant = (rop >> 16) & 0xFF;
        if (constant < 255) {
          image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
          // Painting onto a clear image multiplies the constant into each pixel's own alpha: 200
          // at a constant of 128 becomes about 100.
          QImage faded(image.size(), QImage::Format_ARGB32_Premultiplied);
          faded.fill(Qt::transparent);
          QPainter p(&faded);
          p.setOpacity(constant / 255.0);
          p.drawImage(0, 0, image);
          // The painter has to let go of the image before it is handed on.
          p.end();
          image = faded;
        }
        effectiveRop = 0x00CC0020;
      }
      if (type == emr::MASKBLT) {
        DibOptions maskOptions;
        maskOptions.budget = &bitmaps_;
        const Dib maskDib = ReadRecordDib(record, offBmiMask, cbBmiMask, offBitsMask, cbBitsMask, maskOptions);
        // The mask covers the bitmap pixel for pixel: at the bitmap's decoded scale.
        const QImage mask = maskDib.size == dib.size && maskDib.image.size() != image.size()
                                ? maskDib.image.scaled(image.size())
                                : maskDib.image;
        // Both the stated and the decoded sizes must agree, since the loop indexes mask and image
        // alike. Otherwise the bitmap is drawn unmasked.
        if (!mask.isNull() && maskDib.size == dib.size && mask.size() == image.size()) {
          image = image.convertToFormat(QImage::Format_ARGB32);
          for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Reads four bytes a pixel, so it depends on the decoded mask being a 32-bit image.
            const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
              if (qGray(m[x]) < 128) line[x] = 0;  // mask 0: the background operation keeps the destination
          }
        }
        // The top byte holds the background operation, already dealt with through alpha:
        // 0xAACC0020 becomes 0x00CC0020.
        effectiveRop = rop & 0x00FFFFFF;
      }
      dc_.Blit(image, dib.ToImage(source), target, effectiveRop);
      return true;
    }
    case emr::STRETCHDIBITS:
    case emr::SETDIBITSTODEVICE: {
      r.Skip(16);
      // Here the source size comes before the bitmap offsets, and the target size, if any, comes
      // last.
      const int32_t xDest = r.I32(), yDest = r.I32(), xSrc = r.I32(), ySrc = r.I32(), cxSrc = r.I32(), cySrc = r.I32();
      const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
      const uint32_t usage = r.U32();
      uint32_t rop = 0x00CC0020;
      int32_t cxDest = cxSrc, cyDest = cySrc;
      if (type == emr::STRETCHDIBITS) {
        rop = r.U32();
        cxDest = r.I32();
        cyDest = r.I32();
      }
      if (!r.Ok()) return true;
      const QRectF target(xDest, yDest, cxDest, cyDest);
      DibOptions options;
      options.paletteIndices = usage == 1;
      options.devicePerPixel = DevicePerPixel(QRectF(0, 0, cxSrc, cySrc), dc_.ToDevice().mapRect(target.normalized()));
      options.budget = &bitmaps_;
      const Dib dib = ReadRecordDib(record, offBmi, cbBmi, offBits, cbBits, options);
      if (dib.IsNull()) {
        dc_.Blit(QImage(), QRectF(), target, rop);
        return true;
      }
      // Source rows count from the bottom of a bottom-up bitmap.
      QRectF source(xSrc, dib.size.height() - ySrc - cySrc, cxSrc, cySrc);
      // Moves the rectangle to the top row and keeps its height, whatever ySrc says.
      if (type == emr::SETDIBITSTODEVICE) source.moveTop(0);
      dc_.Blit(dib.image, dib.ToImage(source), target, rop);
      return true;
    }
    // False makes Play report this type as not drawn.
    case emr::PLGBLT: return false;
    default: return false;
  }
}

}  // namespace korvel::metafile
