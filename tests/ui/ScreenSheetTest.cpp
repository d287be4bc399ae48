// The score sheet's figures and keys, and the item window's buttons.
#include <cstring>

#include "ScreenFixture.h"
#include "support/RandomPlay.h"

namespace {

class SheetTest : public ScreenTest {
 protected:
  CMjPlayer& seat(int s) { return mj().player[s]; }
  // A hand over with the wall run out: seat 1 won on seat 3's discard with 清一色 and 将对 and a
  // root, the others not.
  void OneWinner() {
    const char* names[4] = {"阿明", "老张", "小芳", "丽丽"};
    for (int s = 0; s < 4; ++s) {
      seat(s).Reset();
      std::strcpy(seat(s).szName, names[s]);
    }
    mj().nHandState = 2;
    mj().nDrawIndex = MJ_WALL_SIZE;
    seat(1).bHu = 1;
    seat(1).bFan[2] = 1;
    seat(1).bFan[4] = 1;
    seat(1).nRoots = 1;
    seat(1).nPaySeat = 3;
    seat(1).nHandResult = 1600;
    seat(3).nHandResult = -1600;
    seat(0).bReadyAtEnd = 1;  // as the settlement leaves them
    seat(2).bReadyAtEnd = 0;
    seat(2).bHuaZhu = 1;
    seat(3).bReadyAtEnd = 0;
  }
};

TEST_F(SheetTest, RowsOfAHandWithOneWinner) {
  OneWinner();
  pScoreForm->Show();
  ASSERT_EQ(nCurrentScene, SCENE_SCORE);
  CScoreForm::Row r1 = pScoreForm->MakeRow(1);
  EXPECT_EQ(r1.name, "老张");
  EXPECT_EQ(r1.balance, "1600");
  EXPECT_EQ(r1.fans, "清一色 将对 ");  // 12 bytes: wrapped in the taller box
  EXPECT_EQ(r1.extras, "根1 ");
  EXPECT_EQ(r1.how, "丽丽点炮");
  EXPECT_EQ(r1.payer, "丽丽");
  EXPECT_EQ(r1.status, "");
  EXPECT_EQ(pScoreForm->MakeRow(3).balance, "-1600");
  EXPECT_EQ(pScoreForm->MakeRow(0).status, "有叫");
  EXPECT_EQ(pScoreForm->MakeRow(2).status, "花猪");
  EXPECT_EQ(pScoreForm->MakeRow(3).status, "无叫");
  EXPECT_EQ(pScoreForm->MakeRow(3).fans, "");
  Snapshot("score-sheet");

  // A self-drawn win, and three winners: no status column at all.
  seat(1).bZiMo = 1;
  seat(1).bGangShangHua = 1;
  EXPECT_EQ(pScoreForm->MakeRow(1).extras, "根1 自摸 杠上花 ");
  EXPECT_EQ(pScoreForm->MakeRow(1).how, "自摸");
  seat(0).bHu = seat(2).bHu = 1;
  EXPECT_EQ(pScoreForm->MakeRow(0).fans, "平胡");
  EXPECT_EQ(pScoreForm->MakeRow(3).status, "");
}

// A 20-letter name starts at its cell's left and is cut at the cell's right; as the payer it is cut
// before 点炮. The fans wrap between fan names only.
TEST_F(SheetTest, LongNamesAndFansStayInTheirCells) {
  const std::string name = "Wiiiiiiiiiiiiiiiiiii";
  OneWinner();
  seat(1).bFan[4] = 0;
  seat(1).bFan[3] = 1;  // 清一色 大对子
  seat(1).nPaySeat = 0;
  pScoreForm->Show();
  ASSERT_EQ(pScoreForm->MakeRow(1).fans, "清一色 大对子 ");
  const int x = pScoreForm->nX, y = pScoreForm->nY;
  const int t0 = y + 120, t1 = y + 175;  // the rows of seats 0 and 1
  seat(1).bHu = 0;
  const auto noWin = Pixels();
  seat(1).bHu = 1;
  std::strcpy(seat(0).szName, "");
  const auto none = Pixels();
  std::strcpy(seat(0).szName, "W");
  const auto shortName = Pixels();
  std::strcpy(seat(0).szName, name.c_str());
  const auto sheet = Pixels("score-sheet-long-name");
  const Changes w = Diff(none, shortName, x + 30, t0, x + 92, t0 + 12);
  ASSERT_FALSE(w.empty());
  const auto startsWithW = [&](const Changes& c, int t) {
    return Diff(none, sheet, c.left, t, c.left + 7, t + 12).mask == Diff(none, shortName, w.left, t0, w.left + 7, t0 + 12).mask;
  };

  // The name: eight bold letters of 7 px from the cell's left, the ninth would pass its right.
  const Changes nameCell = Diff(none, sheet, 0, t0, 800, t0 + 25);
  EXPECT_GE(nameCell.left, x + 30);
  EXPECT_LE(nameCell.left, x + 31);
  EXPECT_LE(nameCell.right, x + 92);
  EXPECT_GT(nameCell.right, x + 79);
  EXPECT_TRUE(startsWithW(nameCell, t0));
  // 点炮 after W and six i: 75 of the cell's 77 px, centred one pixel in; alone it stands 25 in.
  const Changes how = Diff(noWin, sheet, x + 303, t1, x + 388, t1 + 25);
  EXPECT_GE(how.left, x + 308);
  EXPECT_LE(how.left, x + 309);
  EXPECT_LE(how.right, x + 384);
  EXPECT_TRUE(startsWithW(how, t1));
  EXPECT_EQ(Diff(noWin, sheet, x + 308 + 49, t1, x + 308 + 75, t1 + 12).mask,
            Diff(noWin, none, x + 307 + 25, t1, x + 307 + 51, t1 + 12).mask);

  // The fans: 清一色 on the first line, 大对子 whole on the second, 13 px a bold character.
  const int left = x + 164;
  const Changes line1 = Diff(noWin, sheet, left, t1, x + 238, t1 + 12);
  const Changes line2 = Diff(noWin, sheet, left, t1 + 12, x + 238, t1 + 24);
  EXPECT_FALSE(line1.empty());
  EXPECT_LE(line1.right, left + 39);
  EXPECT_GT(line2.right, left + 26) << "子 stays with 大对";
  EXPECT_LE(line2.right, left + 39);
  EXPECT_TRUE(Diff(noWin, sheet, left, t1 + 24, x + 238, t1 + 45).empty());
}

// Every extra shows whole inside its cell and its row: 根1 and 自摸 on the first line, 杠上花 on a
// second below them, each line centred, and nothing else of the sheet changes.
TEST_F(SheetTest, ExtrasWiderThanTheirCellWrapWhole) {
  OneWinner();
  pScoreForm->Show();
  const int x = pScoreForm->nX, t = pScoreForm->nY + 175;  // seat 1's row
  const int left = x + 242, right = x + 303;
  seat(1).bHu = 0;
  const auto noWin = Pixels();
  seat(1).bHu = 1;
  seat(1).nRoots = 0;
  seat(1).bGangShangHua = 1;
  ASSERT_EQ(pScoreForm->MakeRow(1).extras, "杠上花 ");
  const auto flowerAlone = Pixels();
  seat(1).bGangShangHua = 0;
  seat(1).nRoots = 1;
  seat(1).bZiMo = 1;
  ASSERT_EQ(pScoreForm->MakeRow(1).extras, "根1 自摸 ");  // 60 px of the cell's 61: one line
  const auto firstTwo = Pixels();
  seat(1).bGangShangHua = 1;
  ASSERT_EQ(pScoreForm->MakeRow(1).extras, "根1 自摸 杠上花 ");
  const auto all = Pixels("score-sheet-long-extras");

  // Only the extras cell changed, within the row's 25 px.
  const Changes c = Diff(firstTwo, all);
  ASSERT_FALSE(c.empty());
  EXPECT_GE(c.left, left);
  EXPECT_LE(c.right, right);
  EXPECT_GE(c.top, t);
  EXPECT_LE(c.bottom, t + 25);
  // Between the fans and the how cells, nothing but the two lines.
  const Changes ink = Diff(noWin, all, x + 239, t - 10, x + 307, t + 50);
  EXPECT_GE(ink.left, left);
  EXPECT_LE(ink.right, right);
  EXPECT_LE(ink.bottom, t + 25);
  // The first line: 根1 自摸 without the blank after it, 53 px centred, 4 px in.
  EXPECT_EQ(Diff(noWin, all, left + 4, t, left + 4 + 53, t + 12).mask,
            Diff(noWin, firstTwo, left, t, left + 53, t + 12).mask);
  EXPECT_TRUE(Diff(noWin, all, left, t, left + 4, t + 12).empty());
  // The second line: 杠上花 whole, where it stands when it is the only extra.
  EXPECT_EQ(Diff(noWin, all, left, t + 12, right, t + 24).mask,
            Diff(noWin, flowerAlone, left, t, right, t + 12).mask);
  EXPECT_FALSE(Diff(noWin, flowerAlone, left, t, right, t + 12).empty());
}

// The message of a save that failed: its last line holds the closing mark with a character.
TEST_F(SheetTest, AMessageEndsOnNoLoneMark) {
  OneWinner();
  pScoreForm->Show();
  dir.write("Save", "a file in the way");
  ClickButton(pScoreForm, SCORE_EXIT);
  ASSERT_EQ(bShowMessage, 1);
  ASSERT_EQ(pShowMessageForm->strText, "存储进度失败，原来的进度没有改变。");
  const auto shown = Pixels("message-save-failed");
  pShowMessageForm->strText.clear();
  const auto blank = Pixels();
  const int x = pShowMessageForm->nX + 20, y = pShowMessageForm->nY + 35;
  const Changes line1 = Diff(blank, shown, x, y, x + 200, y + 12);
  const Changes line2 = Diff(blank, shown, x, y + 12, x + 200, y + 24);
  EXPECT_GT(line1.right, x + 168) << "15 characters";
  EXPECT_LE(line1.right, x + 180);
  EXPECT_LT(line2.left, x + 12) << "变";
  EXPECT_GT(line2.right, x + 12) << "。";
  EXPECT_LE(line2.right, x + 24);
  EXPECT_TRUE(Diff(blank, shown, x, y + 24, x + 200, y + 35).empty());
}

// A whole hand from the name dialog, seat 0 played simply: the sheet comes up with the records'
// figures, and its replay button deals the next hand.
TEST_F(SheetTest, AWholeHandEndsOnTheSheet) {
  pInputNameDlg->Show();
  Type("\r");
  ASSERT_EQ(nCurrentScene, SCENE_TABLE);
  mjtest::PolicyRandom rnd(7);
  ASSERT_EQ(mjtest::PlayHand(*this, rnd, {}, [] { return nCurrentScene == SCENE_SCORE; }, 30 * 60 * 1000), "");
  EXPECT_EQ(mj().nHandState, 2);
  int winners = 0, sum = 0;
  for (int s = 0; s < 4; ++s) {
    winners += seat(s).bHu;
    sum += seat(s).nHandResult;
  }
  EXPECT_EQ(sum, 0);  // coins only change hands
  for (int s = 0; s < 4; ++s) {
    CScoreForm::Row row = pScoreForm->MakeRow(s);
    EXPECT_EQ(row.name, seat(s).szName);
    EXPECT_EQ(row.balance, std::to_string(seat(s).nHandResult));
    EXPECT_EQ(row.fans.empty(), !seat(s).bHu) << s;
    EXPECT_EQ(row.how.empty(), !seat(s).bHu) << s;
    // Only a hand that ran out of wall was settled, and so judged.
    EXPECT_EQ(row.status.empty(), seat(s).bHu || winners >= 3 || mj().nDrawIndex < MJ_WALL_SIZE) << s;
  }
  Snapshot("score-sheet-after-hand");
  ClickButton(pScoreForm, SCORE_REPLAY);
  EXPECT_EQ(nCurrentScene, SCENE_TABLE);
  EXPECT_EQ(mj().nHandState, 1);
}

TEST_F(SheetTest, SpaceHidesTheSheetWhileHeld) {
  OneWinner();
  pScoreForm->Show();
  backend.keyDown(pf::VK_SPACE);
  backend.runFor(10);
  EXPECT_EQ(pScoreForm->bVisible, 0);
  EXPECT_EQ(nCurrentScene, SCENE_SCORE);
  backend.keyDown(pf::VK_SPACE);  // the key repeats: still hidden
  backend.runFor(10);
  EXPECT_EQ(pScoreForm->bVisible, 0);
  backend.keyUp(pf::VK_SPACE);
  backend.runFor(10);
  EXPECT_EQ(pScoreForm->bVisible, 1);
}

TEST_F(SheetTest, DragOnTheBackgroundNeitherHoversNorMoves) {
  OneWinner();
  pScoreForm->Show();
  CBitButton* replay = pScoreForm->buttons.GetButton(SCORE_REPLAY);
  int x0 = pScoreForm->nX, y0 = pScoreForm->nY;
  backend.mouseDown(x0 + 20, y0 + 20);
  backend.mouseMove(CentreX(replay), CentreY(replay));
  backend.mouseUp(x0 + 40, y0 + 40);
  backend.runFor(10);
  EXPECT_EQ(replay->bHover, 0);
  EXPECT_EQ(pScoreForm->nX, x0);
  EXPECT_EQ(pScoreForm->nY, y0);
  EXPECT_EQ(pScoreForm->bDragging, 0);
  EXPECT_EQ(nCurrentScene, SCENE_SCORE);
}

TEST_F(SheetTest, ReplayDealsTheNextHand) {
  OneWinner();
  for (int s = 0; s < 4; ++s) seat(s).nCoins = 10000;
  pScoreForm->Show();
  ClickButton(pScoreForm, SCORE_REPLAY);
  EXPECT_EQ(nCurrentScene, SCENE_TABLE);
  EXPECT_EQ(mj().nHandState, 1);
  EXPECT_EQ(seat(1).bHu, 0);
}

TEST_F(SheetTest, ItemWindowEnablesWhatIsLeftAndClosesOffTheButtons) {
  OneWinner();
  mj().nHandState = 1;
  seat(0).nCoins = 5000;
  seat(0).nItemExchange = 0;
  seat(0).nItemShow = 1;
  seat(0).nItemHide = 1;
  pItemForm->Show();
  ASSERT_EQ(nCurrentScene, SCENE_ITEMS);
  EXPECT_FALSE(pItemForm->buttons.GetButton(ITEM_EXCHANGE)->bEnabled);
  EXPECT_TRUE(pItemForm->buttons.GetButton(ITEM_SHOW)->bEnabled);
  // Bottom edge at y = 500, centred across.
  EXPECT_EQ(pItemForm->nY + pItemForm->rcBackground.bottom, 500);
  EXPECT_EQ(pItemForm->nX, (800 - pItemForm->rcBackground.right) / 2);

  backend.mouseMove(CentreX(pItemForm->buttons.GetButton(ITEM_SHOW)), CentreY(pItemForm->buttons.GetButton(ITEM_SHOW)));
  backend.runFor(10);
  Snapshot("item-window");

  // A press on the used item counts as off the buttons.
  ClickButton(pItemForm, ITEM_EXCHANGE);
  EXPECT_EQ(nCurrentScene, SCENE_TABLE);
  EXPECT_EQ(seat(0).nCoins, 5000);

  pItemForm->Show();
  ClickButton(pItemForm, ITEM_SHOW);
  EXPECT_EQ(nCurrentScene, SCENE_TABLE);
  EXPECT_EQ(seat(0).nItemShow, 0);
  EXPECT_EQ(seat(0).nCoins, 4900);

  seat(0).nItemHide = 0;
  pItemForm->Show();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(pItemForm->buttons.GetButton(i)->bEnabled) << i;
  Click(5, 5);
  EXPECT_EQ(nCurrentScene, SCENE_TABLE);
}

// The tips name the price charged, and a window opened again after two items were bought shows
// no hover and no tip left from the last opening.
TEST_F(SheetTest, ItemWindowOpensWithoutOldHovers) {
  OneWinner();
  mj().nHandState = 1;
  seat(0).nCoins = 5000;
  seat(0).nItemExchange = 0;
  seat(0).nItemShow = seat(0).nItemHide = 1;
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(pItemForm->buttons.GetButton(i)->strTip.find("价格：100金币"), std::string::npos) << i;
  for (int item : {ITEM_SHOW, ITEM_HIDE}) {
    pItemForm->Show();
    ClickButton(pItemForm, item);  // hovered, then pressed: the item is bought
    ASSERT_EQ(nCurrentScene, SCENE_TABLE);
  }
  EXPECT_EQ(seat(0).nCoins, 4800);
  pItemForm->Show();
  backend.frames().setKeepPixels(true);
  mj().Redraw();
  const auto& px = backend.frames().last()->pixels;
  // A tip is black text on white just above its button.
  int white = 0;
  for (int i = 0; i < 3; ++i) {
    const CBitButton* b = pItemForm->buttons.GetButton(i);
    EXPECT_EQ(b->bHover, 0) << i;
    for (int y = b->nY - 16; y < b->nY - 4; ++y)
      for (int x = b->nX; x < b->nX + 60; ++x) white += px[static_cast<size_t>(y) * 800 + x] == 0xFFFF;
  }
  EXPECT_EQ(white, 0);
  backend.frames().setKeepPixels(false);
  Snapshot("item-window-reopened");
  // The pointer on a button that still sells shows its tip.
  seat(0).nItemShow = 1;
  pItemForm->Show();
  backend.mouseMove(CentreX(pItemForm->buttons.GetButton(ITEM_SHOW)), CentreY(pItemForm->buttons.GetButton(ITEM_SHOW)));
  backend.runFor(10);
  EXPECT_EQ(pItemForm->buttons.GetButton(ITEM_SHOW)->bHover, 1);
  Snapshot("item-window-tip");
}

}  // namespace
