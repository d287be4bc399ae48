#pragma once
#include <memory>
#include <string>

#include "graphics/Picture.h"

class CxImage;

// A picture surface variable and its rectangle (0, 0, width, height once loaded).
struct MjSurface {
  LPDIRECTDRAWSURFACE lp = nullptr;
  RECT rc{0, 0, 0, 0};
  int width() const { return rc.right - rc.left; }
  int height() const { return rc.bottom - rc.top; }
};

// A PNG image object read from its file the first time it is drawn: start-up only names it.
class LazyImage {
 public:
  LazyImage();
  ~LazyImage();
  void SetPath(std::string path);
  CxImage* get();  // loads it on the first call; a file that fails to load gives an invalid image

 private:
  std::string path_;
  std::unique_ptr<CxImage> img_;
};

// The table's pictures, loaded by the display set-up in this order (the newer look) and kept in
// the picture registry, so a mode switch rebuilds every one as last loaded. Seats: 0 the human at
// the bottom, 1 right, 2 top, 3 left. The first, mj, gives ColorKey its value.
struct MjDrawPictures {
  MjSurface mj;                  // NewStyle\mj.bmp: the tile faces
  MjSurface windA[4], windB[4];  // MainForm\ccp{w,e,s,n}.bmp, by seat (w 3, e 1, s 0, n 2)
  MjSurface peng, gang, hu, dianPao;
  MjSurface chip;                // chouma.bmp
  MjSurface diceRoll;            // 色子动画.bmp
  MjSurface room;                // Newstyle\Room1.jpg (the renderer loads other rooms later)
  MjSurface leftMj, rightMj, ownMj, upMj;
  MjSurface figure[4];           // the opponents' figures by seat: Up for 0 and 2, Right 1, Left 3
  MjSurface gangHint, rain, wind;  // ganghint.bmp, 下雨.bmp, 刮风.bmp
  MjSurface huMark[3];           // hu0..hu2.bmp
  MjSurface deskMj, level, md01, md02;
  MjSurface avatarNone, offline, userPiao, readySing, readyDance, kaishi, shuzi, deskMjSmall;
  MjSurface plate[5];            // newstyle\pan.bmp, five times
  MjSurface pai, mjOld;          // pai.bmp, Graphic\mj.bmp
  MjSurface back[4];             // tile backs by seat: 下家 1, 对家 2, 上家 3 (0 unused)
  MjSurface wall[4];             // 自家 0, 下家 1, 对家 2, 上家 3 长城
  MjSurface deskMjNew, diceFace; // NewStyle\桌面牌.bmp, 色子点数.bmp
  MjSurface discardFig[4][4];    // 出牌 figures: [seat][0] for seats 1 to 3
  MjSurface cursor, pan, popup, num, banker, sparkling;
  MjSurface laidOwn[15], laidSide[15], laidRight[15];  // pai\自己倒牌n, 侧面倒牌n, rightn, n 1..14
  LazyImage laidPng[15][2];                             // pai\1-n.png, 4-n.png (not surfaces)
  MjSurface laidTop[6];          // pai\对家倒牌n, n 1..5
  MjSurface tableMj, table;      // pai\tablemj.bmp, NewStyle\table.bmp
  MjSurface tableMjBack;         // pai\tablemjback.bmp: the desk's tiles face down, cell for cell
  MjSurface logo;                // Logo.jpg

  MjDrawPictures();
  ~MjDrawPictures();
};

// The one set, filled by CMjDraw's set-up.
extern MjDrawPictures Pics;

// Loads the whole list in order, keys the BMP pictures and takes ColorKey from the first.
void LoadPictureList();
