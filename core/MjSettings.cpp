// SET.ini: the rules, the options and the seats, read once at start and written once at exit.
#include <string>

#include "core/Mj.h"
#include "log/Log.h"
#include "platform/Path.h"
#include "platform/Profile.h"

uint8_t bHelp = 1;

namespace {

const char* Flag(bool on) { return on ? "1" : "0"; }

// The seats in the order the keys are written: S, N, E, W.
const int kNameOrder[4] = {0, 2, 1, 3};
const char* const kSeatKey[4] = {"S", "E", "N", "W"};
// The voice keys go S, N, W, E.
const int kVoiceOrder[4] = {0, 2, 3, 1};

}  // namespace

void CMj::LoadSet(const std::string& path) {
  if (!pf::fileExists(path)) return;
  auto get = [&](const char* section, const char* key, int def) {
    return pf::Profile::getInt(path, section, key, def);
  };
  // The file only ever switches a rule off.
  if (get("Rull", "Brood", 1) == 0) bBrood = 0;
  if (get("Rull", "DingQue", 1) == 0) bDingQue = 0;
  if (get("Rull", "ZimoJia", 1) == 0) bZimoJia = 0;
  if (get("Rull", "Rain", 1) == 0) bRain = 0;
  hu.SetRefuseQue(bDingQue);
  ai.bAvoidQue = bDingQue;
  if (get("Rull", "258", 1) == 0) CHu::Set258(0);
  if (get("Rull", "19", 1) == 0) CHu::Set19(0);

  if (get("Option", "Sound", 1) == 0) SetSound(0);
  bMusic = get("Option", "Music", 0) != 0 ? 1 : 0;
  SetAnimate(get("Option", "Animate", 1) != 0 ? 1 : 0);
  if (get("Option", "YuYin", 0) == 1) {
    bYuYin = 1;
    if (pMjSound) pMjSound->SetVoiceOn(1);
  }
  bHelp = get("Window", "Help", 1) == 1 ? 1 : 0;
}

void CMj::SettingsNotSaved(const std::string& file, const std::string& reason, bool replaced) {
  const std::string shown = pf::shownPath(file);
  // Replaced but its folder not synced: the file holds the new settings, and only whether they
  // outlast a power cut is in doubt.
  if (replaced) {
    Log.Write("Settings saved but may not survive a power cut: cannot sync the folder of %s: %s.\n",
              shown.c_str(), reason.c_str());
  } else {
    Log.Write("Settings not saved: cannot write %s: %s.\n", shown.c_str(), reason.c_str());
  }
}

void CMj::SaveSet(const std::string& path) {
  // One replacement of the file for all the keys (and for the rest of the exit's, when the exit
  // holds a batch open): a kill finds the settings all old or all new, and a file that cannot be
  // written is told once.
  pf::Profile::Batch batch(SettingsNotSaved);
  if (!pf::Profile::create(path, "[PlayerInfo]\r\n[Rull]\r\n[Skin]\r\n[Option]\r\n[Volume]\r\n[UserSet]\r\n"))
    return;  // nothing at all is written then
  auto put = [&](const char* section, const std::string& key, const std::string& value) {
    pf::Profile::writeString(path, section, key, value);
  };
  put("Rull", "Brood", Flag(bBrood));
  put("Rull", "DingQue", Flag(bDingQue));
  put("Rull", "ZimoJia", Flag(bZimoJia));
  put("Rull", "Rain", Flag(bRain));
  put("Rull", "19", Flag(CHu::Get19()));
  put("Rull", "258", Flag(CHu::Get258()));

  put("Option", "Animate", Flag(bAnimate));
  put("Option", "Sound", Flag(bSound));
  put("Option", "Music", Flag(bMusic));
  put("Option", "YuYin", Flag(bYuYin));

  put("Window", "FullScreen", Flag(!pView->IsWindowed()));
  put("Window", "Help", Flag(bHelp));

  // The profile layer turns control bytes of a name into blanks, so a name cannot break a line.
  for (int seat : kNameOrder) put("PlayerInfo", std::string(kSeatKey[seat]) + "PlayerName", player[seat].szName);
  for (int seat : kNameOrder)
    put("PlayerInfo", std::string(kSeatKey[seat]) + "PlayerSex", Flag(player[seat].bSex == 1));
  // A voice other than 1 goes under a key of its own, so an earlier "1" stays as it was.
  for (int seat : kVoiceOrder) {
    std::string key = std::string(kSeatKey[seat]) + "PlayerLaguage";
    if (player[seat].bVoice == 1)
      put("PlayerInfo", key, "1");
    else
      put("PlayerInfo", key + "x", "0");
  }
}
