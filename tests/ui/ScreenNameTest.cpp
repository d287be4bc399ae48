// The name and opponent choice: [Avatar], the arrows, the face strip and the seat regions.
#include "ScreenFixture.h"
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

// A long typed name is cut at 20 bytes.
TEST_F(NameTest, LongNameIsCutAtTwentyBytes) {
  dlg().Show();
  dlg().pNameEdit->bFocus = 1;
  for (int i = 0; i < 8; ++i) dlg().OnChar(8);
  for (char c : std::string("abcdefghijklmnopqrstuvwxyz")) dlg().OnChar(static_cast<uint8_t>(c));
  dlg().OnChar(13);
  EXPECT_STREQ(mj().player[0].szName, "abcdefghijklmnopqrst");
}

}  // namespace
