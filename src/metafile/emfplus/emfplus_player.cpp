// EMF+ records carried in EMF comments. A file that carries them beside GDI records is drawn
// from them when every record met is played here; the caller falls back to the GDI records
// otherwise, and uses them alone when the GDI records draw nothing.
#include "metafile/emfplus/emfplus_player.h"

#include "metafile/emfplus/emfplus_interpreter.h"
#include "metafile/emfplus/emfplus_types.h"
#include "metafile/common/work_budget.h"
#include "metafile/reading/byte_reader.h"

namespace korvel::metafile {

namespace {
QString Label(uint16_t type) { return QStringLiteral("EmfPlus_0x%1").arg(type, 4, 16, QLatin1Char('0')); }
}  // namespace

EmfPlusPlayer::EmfPlusPlayer(DisplayList& out, double devicePixel, RecordStatistics& stats)
    : player_(std::make_unique<EmfPlusInterpreter>(out, devicePixel)), out_(out), stats_(stats) {}

EmfPlusPlayer::~EmfPlusPlayer() = default;

void EmfPlusPlayer::PlayComment(QByteArrayView records) {
  ByteReader r(records);
  // One comment can hold a great many records: the bounds are looked at before each, as the
  // players look at them before each GDI record, which then stop the playback.
  while (r.Remaining() >= 12 && !out_.Full() && !FileWork().Spent()) {
    const uint16_t type = r.U16(), flags = r.U16();
    const uint32_t size = r.U32(), dataSize = r.U32();
    if (size < 12 || dataSize > size - 12 || qint64(dataSize) > r.Remaining()) {
      stats_.unplayed[QStringLiteral("EmfPlus damaged record")]++;
      playedAll_ = false;
      return;
    }
    const ByteReader data = r.Take(dataSize);
    r.Skip(size - 12 - dataSize);
    const bool played = player_->Play(type, flags, data);
    (played ? stats_.played : stats_.unplayed)[Label(type)]++;
    playedAll_ = playedAll_ && played;
    metHeader_ = metHeader_ || type == emfplus::rec::Header;
    drawsGdi_ = type == emfplus::rec::GetDC;
  }
}

}  // namespace korvel::metafile
