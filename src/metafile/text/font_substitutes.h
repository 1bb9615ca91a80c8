#pragma once
// Stand-ins for the faces metafiles name most, where the system's own matching picks a face
// of the wrong kind (a dingbat face for Impact, a script face for Comic Sans MS, a sans face
// for the Chinese Song faces) or a wider one. Metric-compatible stand-ins come first, so text
// keeps the width the file was laid out for.
#include <QStringList>
#include <QStringView>

namespace korvel::metafile {

struct FontStandIn {
  QStringView face;      // as files name it (compared without regard to case)
  QStringView families;  // stand-in families, best first, separated by commas
  bool bold = false;     // the stand-in needs a bold weight to look like the face
  const char* package;   // the Debian package that carries the first stand-in
};

inline constexpr FontStandIn kFontStandIns[] = {
    {u"Arial", u"Liberation Sans,Arimo", false, "fonts-liberation2"},
    {u"Arial Narrow", u"Liberation Sans Narrow,Nimbus Sans Narrow", false, "fonts-liberation"},
    {u"Times New Roman", u"Liberation Serif,Tinos", false, "fonts-liberation2"},
    {u"Courier New", u"Liberation Mono,Cousine", false, "fonts-liberation2"},
    {u"Calibri", u"Carlito", false, "fonts-crosextra-carlito"},
    {u"Cambria", u"Caladea", false, "fonts-crosextra-caladea"},
    {u"Cambria Math", u"Caladea", false, "fonts-crosextra-caladea"},
    // No free face has Impact's shapes; a narrow bold sans keeps its weight and narrowness.
    {u"Impact", u"Liberation Sans Narrow,Nimbus Sans Narrow", true, "fonts-liberation"},
    // Comic Sans MS is an informal upright sans; a plain wide sans is nearer than a script face.
    {u"Comic Sans MS", u"Comic Neue,DejaVu Sans", false, "fonts-dejavu-core"},
    {u"Garamond", u"P052,Liberation Serif", false, "fonts-urw-base35"},
    {u"Book Antiqua", u"P052", false, "fonts-urw-base35"},
    {u"Palatino Linotype", u"P052", false, "fonts-urw-base35"},
    {u"Century Schoolbook", u"C059", false, "fonts-urw-base35"},
    {u"Bookman Old Style", u"URW Bookman", false, "fonts-urw-base35"},
    {u"Century Gothic", u"URW Gothic", false, "fonts-urw-base35"},
    // The Chinese faces by their Chinese and their Latin names, to one face of each style.
    {u"宋体", u"AR PL UMing CN", false, "fonts-arphic-uming"},
    {u"SimSun", u"AR PL UMing CN", false, "fonts-arphic-uming"},
    {u"新宋体", u"AR PL UMing CN", false, "fonts-arphic-uming"},
    {u"NSimSun", u"AR PL UMing CN", false, "fonts-arphic-uming"},
    {u"仿宋", u"AR PL UMing CN", false, "fonts-arphic-uming"},
    {u"FangSong", u"AR PL UMing CN", false, "fonts-arphic-uming"},
    {u"仿宋_GB2312", u"AR PL UMing CN", false, "fonts-arphic-uming"},
    {u"明朝", u"AR PL UMing TW", false, "fonts-arphic-uming"},
    {u"細明體", u"AR PL UMing TW", false, "fonts-arphic-uming"},
    {u"MingLiU", u"AR PL UMing TW", false, "fonts-arphic-uming"},
    {u"新細明體", u"AR PL UMing TW", false, "fonts-arphic-uming"},
    {u"PMingLiU", u"AR PL UMing TW", false, "fonts-arphic-uming"},
    {u"黑体", u"WenQuanYi Micro Hei,WenQuanYi Zen Hei", false, "fonts-wqy-microhei"},
    {u"SimHei", u"WenQuanYi Micro Hei,WenQuanYi Zen Hei", false, "fonts-wqy-microhei"},
    {u"微软雅黑", u"WenQuanYi Micro Hei,WenQuanYi Zen Hei", false, "fonts-wqy-microhei"},
    {u"Microsoft YaHei", u"WenQuanYi Micro Hei,WenQuanYi Zen Hei", false, "fonts-wqy-microhei"},
    {u"楷体", u"AR PL UKai CN", false, "fonts-arphic-ukai"},
    {u"KaiTi", u"AR PL UKai CN", false, "fonts-arphic-ukai"},
    {u"楷体_GB2312", u"AR PL UKai CN", false, "fonts-arphic-ukai"},
    {u"KaiTi_GB2312", u"AR PL UKai CN", false, "fonts-arphic-ukai"},
    {u"标楷体", u"AR PL UKai TW", false, "fonts-arphic-ukai"},
    {u"DFKai-SB", u"AR PL UKai TW", false, "fonts-arphic-ukai"},
};

// The entry for face, or null when the system's matching is left to choose.
const FontStandIn* StandInFor(QStringView face);

// The families to ask for, best first: the stand-ins, then the face itself.
QStringList FamiliesFor(QStringView face);

}  // namespace korvel::metafile
