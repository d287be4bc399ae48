/*
 * Loads the table's pictures into the one set `Pics` and defines the PNG holder that reads its
 * file only when first asked. LoadPictureList loads the tile sheet first and takes ColorKey from
 * its top-left pixel. Every later BMP is loaded into the picture registry and keyed with that
 * value, so this order is required. The two JPEGs are loaded but not keyed. The PNGs are only
 * given their paths and are read on first draw.
 */
#include "graphics/PictureList.h"

#include "CxImage/CxImage.h"
#include "platform/Path.h"

MjDrawPictures Pics;

LazyImage::LazyImage() = default;
LazyImage::~LazyImage() = default;

// A new path drops any image already read, so the next get reads the new file.
void LazyImage::SetPath(std::string path) {
  path_ = std::move(path);
  img_.reset();
}

CxImage* LazyImage::get() {
  // Reads only when nothing is held yet and a path is set, so an empty path yields null. Once an
  // object exists, even one that failed to load, later calls do not try again.
  if (!img_ && !path_.empty()) {
    img_ = std::make_unique<CxImage>(4);
    img_->Load(path_.c_str(), 4);
  }
  return img_.get();
}

MjDrawPictures::MjDrawPictures() = default;
MjDrawPictures::~MjDrawPictures() = default;

namespace {

// Every table BMP is recorded for mode switches and keyed with ColorKey's current value, so
// ColorKey must already be taken from mj.
void bmp(const std::string& path, MjSurface& s) {
  LoadBmpSurface(path, &s.lp, &s.rc, true);
  SetSurfaceColorKey(&s.lp);
}

// Every picture's key colour is the top-left pixel of the tile sheet, which is loaded first. It is
// read back from the surface so that it is in the surfaces' own pixel format, as blits compare it.
void takeColorKey(LPDIRECTDRAWSURFACE s) {
  if (!s) return;
  DDSURFACEDESC d;
  if (s->Lock(nullptr, &d, pf::DDLOCK_WAIT) != DD_OK) return;
  // The first pixel is read at the surface's own width, 16 or 32 bits, so the key compares equal
  // to pixels in blits.
  uint32_t v = d.ddpfPixelFormat.dwRGBBitCount == 16 ? *static_cast<const uint16_t*>(d.lpSurface)
                                                      : *static_cast<const uint32_t*>(d.lpSurface);
  ColorKey.dwColorSpaceLowValue = ColorKey.dwColorSpaceHighValue = v;
  s->Unlock();
  // LoadBmpSurface sets no key, so the tile sheet is keyed here with the value just read.
  s->SetColorKey(pf::DDCKEY_SRCBLT, &ColorKey);
}

}  // namespace

void LoadPictureList() {
  MjDrawPictures& p = Pics;
  LoadBmpSurface("Graphic\\NewStyle\\mj.bmp", &p.mj.lp, &p.mj.rc, true);
  // This must run before any bmp call below, since each one copies ColorKey.
  takeColorKey(p.mj.lp);

  // One picture per wind, by the seat it marks: w 3, e 1, s 0, n 2; two sets.
  const char* winds[4] = {"ccpw", "ccpe", "ccps", "ccpn"};
  // Maps file index to seat: i 0 ("ccpw") fills set[3], i 2 ("ccps") fills set[0].
  const int windSeat[4] = {3, 1, 0, 2};
  // Both sets load the same four files.
  for (MjSurface* set : {p.windA, p.windB})
    for (int i = 0; i < 4; ++i) bmp(std::string("Graphic\\MainForm\\") + winds[i] + ".bmp", set[windSeat[i]]);

  bmp("Graphic\\碰.bmp", p.peng);
  bmp("Graphic\\杠.bmp", p.gang);
  bmp("Graphic\\胡.bmp", p.hu);
  bmp("Graphic\\点炮.bmp", p.dianPao);
  bmp("Graphic\\chouma.bmp", p.chip);
  bmp("Graphic\\色子动画.bmp", p.diceRoll);
  LoadJpegSurface("Graphic\\Newstyle\\Room1.jpg", &p.room.lp, &p.room.rc, true);
  bmp("Graphic\\NewStyle\\LeftMj.bmp", p.leftMj);
  bmp("Graphic\\NewStyle\\RightMj.bmp", p.rightMj);
  bmp("Graphic\\NewStyle\\mj.bmp", p.ownMj);
  bmp("Graphic\\NewStyle\\UpMj.bmp", p.upMj);
  bmp("Graphic\\Avatar\\1\\Up\\role.bmp", p.figure[0]);
  bmp("Graphic\\Avatar\\1\\Up\\role.bmp", p.figure[2]);
  bmp("Graphic\\Avatar\\2\\Right\\role.bmp", p.figure[1]);
  bmp("Graphic\\Avatar\\2\\Left\\role.bmp", p.figure[3]);

  bmp("Graphic\\ganghint.bmp", p.gangHint);
  bmp("Graphic\\下雨.bmp", p.rain);
  bmp("Graphic\\刮风.bmp", p.wind);
  for (int n = 0; n < 3; ++n) bmp("Graphic\\hu" + std::to_string(n) + ".bmp", p.huMark[n]);
  bmp("Graphic\\桌面牌.bmp", p.deskMj);
  bmp("Graphic\\level.bmp", p.level);
  bmp("Graphic\\md01.bmp", p.md01);
  bmp("Graphic\\md02.bmp", p.md02);
  bmp("Graphic\\avatarnone.bmp", p.avatarNone);
  bmp("Graphic\\offline.bmp", p.offline);
  bmp("Graphic\\userpiao.bmp", p.userPiao);
  bmp("Graphic\\听牌_唱歌.bmp", p.readySing);
  bmp("Graphic\\听牌_跳舞.bmp", p.readyDance);
  bmp("Graphic\\kaishi.bmp", p.kaishi);
  bmp("Graphic\\shuzi.bmp", p.shuzi);
  bmp("Graphic\\DeskMj.bmp", p.deskMjSmall);
  for (auto& plate : p.plate) bmp("Graphic\\newstyle\\pan.bmp", plate);
  bmp("Graphic\\pai.bmp", p.pai);
  bmp("Graphic\\mj.bmp", p.mjOld);
  bmp("Graphic\\下家牌背.bmp", p.back[1]);
  bmp("Graphic\\上家牌背.bmp", p.back[3]);
  bmp("Graphic\\对家牌背.bmp", p.back[2]);
  bmp("Graphic\\自家长城.bmp", p.wall[0]);
  bmp("Graphic\\下家长城.bmp", p.wall[1]);
  bmp("Graphic\\对家长城.bmp", p.wall[2]);
  bmp("Graphic\\上家长城.bmp", p.wall[3]);
  bmp("Graphic\\NewStyle\\桌面牌.bmp", p.deskMjNew);
  bmp("Graphic\\色子点数.bmp", p.diceFace);
  // Every 出牌 surface is released first, and only [2][0], [3][0] and [1][0] are loaded again below.
  for (auto& seat : p.discardFig)
    for (auto& fig : seat) ReleaseSurface(&fig.lp);
  bmp("Graphic\\Avatar\\1\\Up\\出牌.bmp", p.discardFig[2][0]);
  bmp("Graphic\\Avatar\\2\\Left\\出牌.bmp", p.discardFig[3][0]);
  bmp("Graphic\\Avatar\\2\\Right\\出牌.bmp", p.discardFig[1][0]);
  bmp("Graphic\\cursor.bmp", p.cursor);
  bmp("Graphic\\pan.bmp", p.pan);
  bmp("Graphic\\NewStyle\\弹出.bmp", p.popup);
  bmp("Graphic\\NewStyle\\num.bmp", p.num);
  bmp("Graphic\\NewStyle\\banker.bmp", p.banker);
  bmp("Graphic\\sparkling.bmp", p.sparkling);
  // Index 0 of the laid-tile arrays stays unloaded; n runs 1 to 14.
  for (int n = 1; n <= 14; ++n) {
    std::string k = std::to_string(n);
    bmp("Graphic\\pai\\自己倒牌" + k + ".bmp", p.laidOwn[n]);
    bmp("Graphic\\pai\\侧面倒牌" + k + ".bmp", p.laidSide[n]);
    bmp("Graphic\\pai\\right" + k + ".bmp", p.laidRight[n]);
  }
  for (int n = 1; n <= 14; ++n) {
    std::string k = std::to_string(n);
    for (int i = 0; i < 2; ++i) {
      // These are full paths with no registry entry, since they are not surfaces. For n 3, i 0
      // gives pai\1-3.png and i 1 gives pai\4-3.png.
      p.laidPng[n][i].SetPath(pf::programFolder() + "Graphic\\pai\\" + (i ? "4-" : "1-") + k + ".png");
    }
  }
  for (int n = 1; n <= 5; ++n) bmp("Graphic\\pai\\对家倒牌" + std::to_string(n) + ".bmp", p.laidTop[n]);
  bmp("Graphic\\pai\\tablemj.bmp", p.tableMj);
  bmp("Graphic\\pai\\tablemjback.bmp", p.tableMjBack);
  bmp("Graphic\\NewStyle\\table.bmp", p.table);
  LoadJpegSurface("Graphic\\Logo.jpg", &p.logo.lp, &p.logo.rc, true);
  // The figures are keyed once more after the look's branch.
  for (auto& f : p.figure) SetSurfaceColorKey(&f.lp);
}
