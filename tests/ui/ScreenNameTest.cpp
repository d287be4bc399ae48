// The name and opponent choice: [Avatar], the arrows, the face strip and the seat regions.
#include <cstring>
#include <filesystem>

#include "ScreenFixture.h"
#include "display/MjDraw.h"
#include "ui/DxEdit.h"

namespace {

class NameTest : public ScreenTest {
 protected:
  void Prepare() override {
    dir.write("SET.ini", "[Avatar]\r\nSPlayer=5\r\nEPlayer=0\r\nNPlayer=17\r\nWPlayer=18\r\n");
  }
  CInputNameDlg& dlg() { return *pInputNameDlg; }
};

TEST_F(NameTest, StoredCharactersAndTheArrows) {
  dlg().Show();
  ASSERT_EQ(nCurrentScene, SCENE_NAME);
  EXPECT_EQ(dlg().nSeatCharacter[0], 5);
  EXPECT_EQ(dlg().nSeatCharacter[1], 0);
  EXPECT_EQ(dlg().nSeatCharacter[2], 17);
  EXPECT_LT(dlg().nSeatCharacter[3], 12);  // 18 is out of range: the random one stays
  EXPECT_EQ(dlg().pNameEdit->GetText(), "阿香");
  Snapshot("name-dialog");

  // The arrows reach 0 to 11 only and do not wrap.
  ClickButton(&dlg(), INPUT_SEAT1_DOWN + 3);  // seat 2 up: 17 stays
  EXPECT_EQ(dlg().nSeatCharacter[2], 17);
  ClickButton(&dlg(), INPUT_SEAT1_DOWN + 2);  // seat 2 down
  EXPECT_EQ(dlg().nSeatCharacter[2], 16);
  ClickButton(&dlg(), INPUT_SEAT1_DOWN);  // seat 1 down from 0
  EXPECT_EQ(dlg().nSeatCharacter[1], 0);
  EXPECT_EQ(mj().player[2].nCharacter, 16u);  // every button hands the characters to the seats
  EXPECT_EQ(mj().player[2].bSex, 0);
}

// Seats that SET.ini leaves open draw characters no other seat holds, a new draw each second;
// the player's own choices stand, even two alike.
TEST_F(NameTest, NoTwoSeatsDrawTheSameCharacter) {
  struct Case {
    const char* ini;
    int stored[4];  // -1: drawn
  };
  const Case cases[] = {
      {"", {-1, -1, -1, -1}},
      {"[Avatar]\r\nSPlayer=3\r\nEPlayer=3\r\n", {3, 3, -1, -1}},
      {"[Avatar]\r\nNPlayer=17\r\nWPlayer=-1\r\nEPlayer=11\r\n", {-1, 11, 17, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    dir.write("SET.ini", c.ini);
    for (int round = 0; round < 20; ++round) {
      backend.runFor(1000);
      dlg().Show();
      const int32_t* seat = dlg().nSeatCharacter;
      for (int s = 0; s < 4; ++s) {
        if (c.stored[s] >= 0) {
          EXPECT_EQ(seat[s], c.stored[s]) << "seat " << s;
          continue;
        }
        EXPECT_GE(seat[s], 0) << "seat " << s;
        EXPECT_LT(seat[s], 12) << "seat " << s;
        for (int other = 0; other < 4; ++other)
          EXPECT_TRUE(other == s || seat[other] != seat[s]) << "seats " << s << " and " << other;
      }
    }
  }
}

TEST_F(NameTest, FaceStripScrollsBetweenZeroAndEleven) {
  dlg().Show();
  dlg().nFirstFace = 0;
  ClickButton(&dlg(), INPUT_FACES_LEFT);
  EXPECT_EQ(dlg().nFirstFace, 0);
  for (int i = 0; i < 14; ++i) ClickButton(&dlg(), INPUT_FACES_RIGHT);
  EXPECT_EQ(dlg().nFirstFace, 11);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(dlg().pFace[i]->bVisible, i >= 11 ? 1 : 0) << i;
  EXPECT_EQ(dlg().pFace[11]->nX, 90);
  EXPECT_EQ(dlg().pFace[17]->nX, 625);

  // The human's own region, then the last face: the name follows the human's face.
  Click(300, 300);
  EXPECT_EQ(dlg().nEditSeat, 0);
  ClickButton(dlg().pFace[17]);
  EXPECT_EQ(dlg().nSeatCharacter[0], 17);
  EXPECT_EQ(dlg().pNameEdit->GetText(), "美美");
  // The west region, then a face: seat 3 changes, the name stays.
  Click(80, 300);
  EXPECT_EQ(dlg().nEditSeat, 3);
  ClickButton(dlg().pFace[12]);
  EXPECT_EQ(dlg().nSeatCharacter[3], 12);
  EXPECT_EQ(dlg().pNameEdit->GetText(), "美美");
  // Hidden faces take no press.
  dlg().nFirstFace = 0;
  ClickButton(&dlg(), INPUT_FACES_LEFT);
  EXPECT_FALSE(dlg().pFace[17]->bVisible);
}

TEST_F(NameTest, OkStoresAvatarAndTheVoicesFollowTheCharacters) {
  dlg().Show();
  dlg().nSeatCharacter[1] = 15;  // 婷婷, female
  dlg().nSeatCharacter[3] = 2;   // 王胖子, male
  ClickButton(&dlg(), INPUT_OK);
  ASSERT_EQ(nCurrentScene, SCENE_TABLE);
  EXPECT_STREQ(mj().player[0].szName, "阿香");
  EXPECT_EQ(mj().player[1].bSex, 0);
  EXPECT_EQ(mj().player[3].bSex, 1);
  EXPECT_STREQ(mj().player[1].szName, "婷婷");
  EXPECT_STREQ(mj().player[3].szName, "王胖子");
  const std::string ini = dir.read("SET.ini");
  EXPECT_NE(ini.find("EPlayer=15"), std::string::npos);
  EXPECT_NE(ini.find("WPlayer=2"), std::string::npos);
}

// A choice of characters that SET.ini cannot take is told in the error log, as the exit's
// settings are; the game goes on with it all the same.
TEST_F(NameTest, AnAvatarChoiceThatCannotBeStoredIsTold) {
  const std::string before = dir.read("SET.ini");
  std::filesystem::permissions(dir.path() / "SET.ini", std::filesystem::perms::owner_read);
  dlg().Show();
  dlg().nSeatCharacter[1] = 15;
  ClickButton(&dlg(), INPUT_OK);
  EXPECT_EQ(nCurrentScene, SCENE_TABLE);
  EXPECT_EQ(mj().player[1].nCharacter, 15u);
  EXPECT_EQ(dir.read("SET.ini"), before);
  EXPECT_EQ(dir.read("ErrLog.txt"),
            "Settings not saved: cannot write SET.ini: Permission denied.\r\n");
}

// A long typed name is cut at 20 bytes.
TEST_F(NameTest, LongNameIsCutAtTwentyBytes) {
  dlg().Show();
  dlg().pNameEdit->bFocus = 1;
  for (int i = 0; i < 8; ++i) dlg().OnChar(8);
  for (char c : std::string("abcdefghijklmnopqrstuvwxyz")) dlg().OnChar(static_cast<uint8_t>(c));
  dlg().OnChar(13);
  EXPECT_STREQ(mj().player[0].szName, "abcdefghijklmnopqrst");
}

// A name of a letter and ten double-byte characters is 21 bytes: the name keeps the letter and
// nine of them, not the lead byte of the tenth, which would join the next text drawn after it.
TEST_F(NameTest, ALongNameIsCutBeforeHalfACharacter) {
  dlg().Show();
  dlg().pNameEdit->SetText("");
  dlg().pNameEdit->bFocus = 1;
  std::string typed = "a", kept = "a";
  for (int i = 0; i < 10; ++i) typed += "张";
  for (int i = 0; i < 9; ++i) kept += "张";
  ASSERT_EQ(typed.size(), 21u);
  Type(typed + "\r");
  ASSERT_EQ(nCurrentScene, SCENE_TABLE);
  EXPECT_EQ(std::string(mj().player[0].szName), kept);
}

// A 20-letter name stays inside the name box while it is typed and inside its plate on the table:
// it starts where a short name starts and is cut at the right, on the plate before the coins.
TEST_F(NameTest, ATwentyLetterNameStaysInItsBoxAndOnItsPlate) {
  const std::string name = "Wiiiiiiiiiiiiiiiiiii";
  dlg().Show();
  CDxEdit& box = *dlg().pNameEdit;
  Click(box.nX + 10, box.nY + 10);
  ASSERT_EQ(box.bFocus, 1);
  Type(std::string(static_cast<size_t>(box.nLength), '\b'));
  ASSERT_EQ(box.nLength, 0);
  box.bCaret = 0;
  const auto empty = Pixels();
  Type("W");
  box.bCaret = 0;
  const auto shortName = Pixels();
  Type(name.substr(1));
  ASSERT_EQ(box.GetText(), name);
  // The text area and the first letter's cell.
  const int left = box.nX + 5, top = box.nY + 5, right = box.nX + box.rcBackground.right - 5;
  const Changes w = Diff(empty, shortName, left, top, left + 6, top + 12);
  ASSERT_FALSE(w.empty());
  for (uint8_t caret : {1, 0}) {
    box.bCaret = caret;
    const auto typed = Pixels(caret ? "name-box-long" : "name-box-long-blank");
    const Changes c = Diff(empty, typed);
    EXPECT_GE(c.left, left);
    EXPECT_LE(c.right, right);
    EXPECT_GE(c.top, top);
    EXPECT_LE(c.bottom, top + 12);
    EXPECT_EQ(Diff(empty, typed, left, top, left + 6, top + 12).mask, w.mask)
        << "the name starts with its W";
    EXPECT_EQ(c.right > right - 6, caret == 1) << "the caret after the last whole letter";
  }

  Type("\r");
  ASSERT_EQ(nCurrentScene, SCENE_TABLE);
  ASSERT_STREQ(mj().player[0].szName, name.c_str());
  const MjPoint plate = mj().mjDraw->ptPlate[0];
  const auto onTable = Pixels("plate-long-name");
  std::strcpy(mj().player[0].szName, "");
  const auto noName = Pixels();
  std::strcpy(mj().player[0].szName, "W");
  const auto shortPlate = Pixels();
  std::strcpy(mj().player[0].szName, name.c_str());
  const Changes c = Diff(noName, onTable);
  EXPECT_GE(c.left, plate.x + 20);
  EXPECT_LE(c.right, plate.x + 87) << "the coin sign and the digits stay clear";
  EXPECT_GE(c.top, plate.y + 12);
  EXPECT_LE(c.bottom, plate.y + 32);
  EXPECT_GT(c.right, plate.x + 80) << "cut at the right, not shortened";
  EXPECT_EQ(Diff(noName, onTable, plate.x + 20, plate.y + 12, plate.x + 26, plate.y + 24).mask,
            Diff(noName, shortPlate, plate.x + 20, plate.y + 12, plate.x + 26, plate.y + 24).mask)
      << "the name starts with its W where a short one starts";
}

}  // namespace
