#pragma once
// The walk through a metafile's records that both GDI formats share: the display list's and
// the record count's bounds, each record's size against the bytes that are left, the end
// record, the one wait for the GUI application, and the tally of what was played.
#include "metafile/common/limits.h"
#include "metafile/common/work_budget.h"
#include "metafile/metafile.h"
#include "metafile/playback/playback.h"
#include "metafile/reading/byte_reader.h"

#include <QString>
#include <cstddef>
#include <cstdint>

namespace korvel::metafile {

// A record type's name in the record statistics, as a format's list gives it.
struct NamedRecord {
  uint32_t type;
  const char* name;
};

// The name of type in names; nullptr for a type the list does not know.
template <std::size_t N>
const char* NameIn(const NamedRecord (&names)[N], uint32_t type) {
  for (const NamedRecord& n : names)
    if (n.type == type) return n.name;
  return nullptr;
}

// A record's header as its format frames it.
struct RecordHead {
  uint32_t type = 0;
  uint32_t size = 0;  // as the file gives it (WMF: 16-bit words, EMF: bytes), for messages
  qint64 bytes = 0;   // the whole record, its header included
};

// What a format's record head means where the walk meets it.
enum class RecordKind { Record, End, BadSize, PastEnd };

// How the walk stopped.
enum class WalkEnd { EndRecord, Damage, Exhausted };

// Format is a class with
//   static constexpr qsizetype kHeadBytes;              the bytes a record's head takes
//   static constexpr bool kEndIsTallied;                whether the end record is counted
//   static RecordHead ReadHead(ByteReader& r);          reads the head at r
//   static RecordKind Classify(const RecordHead& head, qint64 remaining);  remaining: after the head
//   static ByteReader Body(ByteReader& r, qsizetype at, const RecordHead& head);  what play is given
//   static bool DrawsWithoutGui(uint32_t type, const ByteReader& body);
//   static QString Label(uint32_t type);
// and play(type, body, head) plays one record and answers whether it did.
template <class Format, class Play>
WalkEnd WalkRecords(ByteReader& r, Playback& out, Play&& play) {
  qint64 recordsPlayed = 0;
  RecordTally tally;
  bool guiAwaited = false;
  WalkEnd end = WalkEnd::Exhausted;
  while (r.Remaining() >= Format::kHeadBytes) {
    if (out.list.Full()) {
      out.stats.StopAtDamage(QStringLiteral("display list beyond %1 MiB").arg(kMaxDisplayListBytes >> 20));
      end = WalkEnd::Damage;
      break;
    }
    if (FileWork().Spent()) {
      out.stats.StopAtDamage(QStringLiteral("work beyond the load bound"));
      end = WalkEnd::Damage;
      break;
    }
    if (++recordsPlayed > kMaxRecords) {
      out.stats.StopAtDamage(QStringLiteral("more than %1 records").arg(kMaxRecords));
      end = WalkEnd::Damage;
      break;
    }
    const qsizetype at = r.Position();
    const RecordHead head = Format::ReadHead(r);
    const RecordKind kind = Format::Classify(head, r.Remaining());
    if (kind == RecordKind::BadSize) {
      out.stats.StopAtDamage(QStringLiteral("record at %1 has size %2").arg(at).arg(head.size));
      end = WalkEnd::Damage;
      break;
    }
    if (kind == RecordKind::PastEnd) {
      out.stats.StopAtDamage(QStringLiteral("record at %1 runs past the end").arg(at));
      end = WalkEnd::Damage;
      break;
    }
    if (kind == RecordKind::End) {
      if (Format::kEndIsTallied) tally.Count(head.type, true);
      end = WalkEnd::EndRecord;
      break;
    }
    const ByteReader body = Format::Body(r, at, head);
    if (!guiAwaited && !Format::DrawsWithoutGui(head.type, body)) {
      GuiApplicationAvailable();  // waits, once, for an application a program is still creating
      guiAwaited = true;
    }
    tally.Count(head.type, play(head.type, body, head));
  }
  tally.AddTo(out.stats, Format::Label);
  return end;
}

}  // namespace korvel::metafile
