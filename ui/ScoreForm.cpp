#include "ui/ScoreForm.h"

#include "CxImage/CxImage.h"
#include "core/Mj.h"
#include "platform/Path.h"
#include "ui/DxText.h"
#include "ui/Forms.h"

namespace {
// The sheet's picture, one for the run.
CxImage* pSheetImage = nullptr;

const int kRowTop[4] = {120, 175, 228, 280};
constexpr int kRowHeight = 25;
constexpr int kWrappedHeight = 45;  // a cell whose text wraps takes more of the row's room
constexpr int kHowLeft = 307, kHowRight = 384;  // the cell of how the seat won
}  // namespace

CScoreForm::CScoreForm(const std::string& picture, CMj* owner) : CBitForm(picture, owner) {
  const std::string dir = pf::programFolder() + "Graphic\\NewStyle\\ScoreForm\\";
  buttons.Add(dir + "replay.bmp", "");
  buttons.Add(dir + "exit.bmp", "");
  buttons.Add(dir + "Exit.bmp", "");
  buttons.GetButton(SCORE_HIDDEN)->bVisible = 0;
  SetPos((800 - rcBackground.right) / 2, (600 - rcBackground.bottom) / 2);
  pSheetImage = new CxImage();
  pSheetImage->Load((pf::programFolder() + "graphic\\newstyle\\scoreform\\background.png").c_str(),
                    CXIMAGE_FORMAT_PNG);
}

CScoreForm::~CScoreForm() {
  delete pSheetImage;
  pSheetImage = nullptr;
}

void CScoreForm::SetPos(int x, int y) {
  CBitForm::SetPos(x, y);
  buttons.SetPos(SCORE_REPLAY, x + 316, y + 341);
  buttons.SetPos(SCORE_EXIT, x + 398, y + 341);
  buttons.SetPos(SCORE_HIDDEN, x + 300, y + 254);
}

CScoreForm::Row CScoreForm::MakeRow(int seat) {
  Row row;
  if (!pOwner) return row;
  CMjPlayer& p = *pOwner->GetPlayer(seat);
  int winners = 0;
  for (int s = 0; s < 4; ++s) winners += pOwner->GetPlayer(s)->bHu ? 1 : 0;
  row.name = p.szName;
  row.balance = std::to_string(p.nHandResult);
  if (p.bHu) {
    p.MakeFanText();
    row.fans = p.strFan;
    if (p.nRoots > 0) row.extras += "根" + std::to_string(p.nRoots) + " ";
    if (p.bZiMo) row.extras += "自摸 ";
    if (p.bGangShangHua) row.extras += "杠上花 ";
    if (p.bGangShangPao) row.extras += "杠上炮 ";
    if (p.bZiMo) {
      row.how = "自摸";
    } else if (p.nPaySeat >= 0 && p.nPaySeat < 4) {
      row.payer = pOwner->GetPlayer(p.nPaySeat)->szName;
      row.how = row.payer + "点炮";
    }
  } else if (winners < 3 && pOwner->nDrawIndex >= MJ_WALL_SIZE) {
    // Only a hand that ran out of wall was settled, and so only then were the hands judged.
    row.status = p.bReadyAtEnd ? "有叫" : p.bHuaZhu ? "花猪" : "无叫";
  }
  return row;
}

void CScoreForm::Draw() {
  if (!bVisible) return;
  DrawOnPla([&](pf::TextDc& dc) {
    if (pSheetImage && pSheetImage->IsValid()) pSheetImage->Draw(&dc, nX, nY);
  });
  buttons.Draw();
  DrawOnPla([&](pf::TextDc& dc) {
    dc.selectFont(SongTi(600));
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(RGB(0, 0, 0));
    for (int seat = 0; seat < 4; ++seat) {
      Row row = MakeRow(seat);
      int t = nY + kRowTop[seat];
      // A text too wide for its cell starts at the cell's left and is cut at its right.
      auto cell = [&](const std::string& text, int left, int right) {
        RECT r{nX + left, t, nX + right, t + kRowHeight};
        dc.drawText(text, r, DT_CENTER | DT_CUTEND);
      };
      // A text of several names wraps between them into a taller box, never inside a name.
      auto wrapped = [&](const std::string& text, int left, int right, unsigned align) {
        RECT r{nX + left, t, nX + right, t + kWrappedHeight};
        dc.drawText(text, r, align | DT_WORDBREAK | DT_BLANKBREAK);
      };
      cell(row.name, 30, 92);
      cell(row.balance, 97, 170);
      // Several fans take a wider box.
      if (row.fans.size() >= 10) wrapped(row.fans, 164, 238, 0);
      else cell(row.fans, 174, 238);
      // 根, 自摸 and 杠上花 together are wider than their cell, and none of them may be cut: each
      // line centred.
      wrapped(row.extras, 242, 303, DT_CENTER);
      // A payer's name too long for its cell is cut before 点炮, which stays in view.
      constexpr int kHowWidth = kHowRight - kHowLeft;
      if (!row.payer.empty() &&
          dc.textWidth(row.how.data(), static_cast<int>(row.how.size())) > kHowWidth) {
        const std::string paid = row.how.substr(row.payer.size());
        const int room = kHowWidth - dc.textWidth(paid.data(), static_cast<int>(paid.size()));
        row.payer.resize(static_cast<size_t>(
            dc.fitBytes(row.payer.data(), static_cast<int>(row.payer.size()), room)));
        row.how = row.payer + paid;
      }
      cell(row.how, kHowLeft, kHowRight);
      cell(row.status, 388, 446);
    }
  });
}

void CScoreForm::Show() {
  bVisible = 1;
  nCurrentScene = SCENE_SCORE;
  if (pOwner) pOwner->Redraw();
}

int CScoreForm::MouseDown(int x, int y) {
  int index = buttons.MouseDown(x, y);
  if (index >= 0) {
    if (pOwner) pOwner->Redraw();
    return index;
  }
  // A drag is recorded but never moves the sheet.
  bDragging = 1;
  nPressX = x;
  nPressY = y;
  nSavedX = nX;
  nSavedY = nY;
  return -1;
}

int CScoreForm::MouseMove(int x, int y) {
  if (bDragging) return 0;
  return ButtonMouseMove(x, y);
}

int CScoreForm::MouseUp(int x, int y) {
  bDragging = 0;
  int index = buttons.MouseUp(x, y);
  if (index == SCORE_REPLAY) {
    Hide();
    if (pOwner) pOwner->NewHand();
  } else if (index == SCORE_EXIT) {
    if (pOwner) pOwner->SaveGame();
  }
  return index;
}

void CScoreForm::OnKeyDown(uint16_t& key) {
  if (key == 32 && bVisible) {
    bVisible = 0;
    if (pOwner) pOwner->Redraw();
  }
}

void CScoreForm::OnKeyUp(uint16_t& key) {
  if (key == 32) {
    bVisible = 1;
    if (pOwner) pOwner->Redraw();
  }
}
