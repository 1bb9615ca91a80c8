#pragma once
// The help window's fixed pages: captions and every text line with its place on the page.
// Lines never wrap; a paragraph is one row per line (first line indented to 32, the rest
// at 8, 16 pixels apart).
#include <span>

namespace korvel::help {

struct HelpLine {
  int left;
  int top;
  bool heading;      // headings bold 14 px, everything else regular 12 px
  const char* text;  // UTF-8
};

struct HelpPage {
  const char* tabSheetName;
  const char* imageName;  // the background picture control of the page
  const char* caption;    // two ideographic spaces (U+3000) on each side of the title
  std::span<const HelpLine> lines;
};

inline constexpr HelpLine kFeatureLines[] = {
    {32, 28, false, "本软件窗口总在所有窗口的最前面，可以让学生将演示操作与原始文档相对照，"},
    {8, 44, false, "或在演示教学中看到提示的操作步骤。既可与演示软件(PPT)配合使用，也可单独使用。"},
    {32, 65, true, "1、说明目标，把握主题，实现图文结合的整体记忆效果。"},
    {32, 84, false, "软件窗口始终在最前面显示，不占用额外的屏幕空间。在运行全屏幕的程序时，"},
    {8, 100, false, "可将本窗口放在屏幕的一角，显示与当前演示内容相关的图片和文字说明，使学生"},
    {8, 116, false, "在观看操作演示的同时明确演示的目标，把握演示的主题，形成图文结合的整体"},
    {8, 132, false, "记忆，从而能够紧跟教师的演示步骤，抓住演示过程中的关键要点，避免只看到"},
    {8, 148, false, "操作而不知其目的。"},
    {32, 166, true, "2、实现演示软件和计算机操作软件的快速连接。"},
    {32, 185, false, "在演示软件中设置动作后，可直接在幻灯片中打开图片文件，并在Korvel窗口中"},
    {8, 201, false, "显示。演示时，教师用鼠标或键盘即可从幻灯片快速切换到所要讲授的计算机操作"},
    {8, 217, false, "软件；由于Korvel窗口总在最前面，学生可以同时看到正在讲授的操作软件和原始"},
    {8, 233, false, "文档，便于对照学习。"},
    {32, 250, true, "3、快速翻页功能，可替代多媒体演示软件实现课件演示播放。"},
    {32, 268, false, "将计算机操作的教学内容分成若干部分，把每一部分的操作步骤制作成一组顺序图"},
    {8, 284, false, "片（幻灯片），演示时按上下方向键即可快速翻页播放。"},
    {32, 302, true, "4、使用画笔标注重点。"},
    {32, 321, false, "在播放演示文稿时，可以使用画笔绘制多种图形，对演示中的重点内容进行圈点和"},
    {8, 337, false, "标注，并可以用快捷键设置线条的粗细和颜色。"},
};

inline constexpr HelpLine kInstructionLines[] = {
    {32, 12, false, "在软件窗口按鼠标右键弹出菜单，按F1键显示帮助信息，按F2键进入画笔设置窗口。"},
    {16, 34, true, "一、载入图片方法"},
    {16, 52, false, "１、手动载入图片"},
    {40, 68, false, "点击鼠标右键－＞选择 [ 打开文件 ] 或者双击主窗口。"},
    {40, 84, false, "按键盘↓或→键显示下一张顺序图片，↑或←显示上一张顺序图片。"},
    {40, 100, false, "顺序图片需按序号排列，例如：A01.wmf  A02.wmf  A03.wmf......"},
    {64, 116, false, "或A1.wmf  A3.wmf  A10.wmf  A20.wmf 序号间隔最大为10。"},
    {16, 140, false, "２、利用软件运行参数自动载入图片"},
    {40, 156, false, "软件运行参数说明:"},
    {152, 156, false, "本程序名＋空格＋pic＋空格＋图片路径\\图片名称"},
    {40, 172, false, "例：Korvel.exe pic D:\\课件\\图片1\\A01.jpg"},
    {304, 172, false, "图片路径可使用绝对路径或相对路径。"},
    {40, 196, false, "应用：PowerPoint自动打开图片查看的方法："},
    {72, 212, false, "在PowerPoint中加入动作按钮，在［动作设置］中选择［运行程序］"},
    {72, 228, false, "在［运行程序］输入框中输入［Korvel.exe pic 图片1\\A01.jpg］"},
    {16, 251, true, "二、图片大小调整"},
    {16, 269, false, "１、左右移动图片边框可按原图比例放大缩小图片。"},
    {16, 285, false, "２、点击最大化图标可全屏显示图片，图片仍保持原长宽比例。"},
    {16, 307, true, "三、使用画笔标注重点"},
    {16, 325, false, "１、Alt+A;S;D;F;G 分别绘制椭圆，矩形，圆角矩形，直线，圆。 Alt+C清除并关闭画笔。"},
    {16, 341, false, "２、Alt+1～9设置从细到粗不同的线宽。"},
    {16, 357, false, "３、Alt+Q;W;E;R;T;Y设置红，绿，兰，品红，黄，青绘图颜色。"},
};

inline constexpr HelpLine kPictureMakingLines[] = {
    {32, 12, false, "为了获得良好的显示效果，需要先用其他软件将图片和文字转换成WMF图形文件，"},
    {8, 28, false, "具体方法如下："},
    {32, 51, true, "一、CAD图形转WMF的方法："},
    {32, 71, false, "１、安装BetterWMF软件。"},
    {32, 89, false, "２、在 AutoCAD 中用 ARX命令载入安装目录中与当前 ACAD 版本相对应的ARX 文件。"},
    {32, 106, false, "３、将绘制完成的CAD图形用BWMFOUT命令保存为WMF文件，利用BWMFOPT命令打开选项对"},
    {8, 124, false, "话框，可设置线条的粗细及颜色。"},
    {32, 149, true, "二、文字转WMF的方法："},
    {32, 169, false, "１、安装CorelDRAW9或以上版本。"},
    {32, 187, false, "２、使用\"文字工具\"输入演示文稿并排版。"},
    {32, 205, false, "３、利用\"输出\"操作，将文件保存为WMF文件格式。"},
};

// In tab order. The background pictures are named Image2, Image3, Image1 as in the design.
inline constexpr HelpPage kHelpPages[] = {
    {"TabSheet1", "Image2", "　　功能特点　　", kFeatureLines},
    {"TabSheet2", "Image3", "　　使用说明　　", kInstructionLines},
    {"TabSheet3", "Image1", "　　图片制作　　", kPictureMakingLines},
};

}  // namespace korvel::help
