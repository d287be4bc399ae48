#include "ui/Forms.h"

#include "core/Mj.h"
#include "platform/Path.h"

CScoreForm* pScoreForm = nullptr;
CWelComForm* pWelComForm = nullptr;
CSetForm* pSetForm = nullptr;
CNewGameDlg* pNewGameDlg = nullptr;
CInputNameDlg* pInputNameDlg = nullptr;
CItemForm* pItemForm = nullptr;
CModeForm* pModeForm = nullptr;
CShowMessageForm* pShowMessageForm = nullptr;
CInfoForm* pInfoForm = nullptr;

namespace {
// Opening a screen selects its scene and redraws; what else each screen does on opening (its
// buttons, its data) comes with that screen.
void OpenScene(CMj* owner, uint8_t scene) {
  nCurrentScene = scene;
  if (owner) owner->Redraw();
}
}  // namespace

void CScoreForm::Show() { OpenScene(pOwner, 1); }

CWelComForm::CWelComForm(CMj* owner) { pOwner = owner; }
void CWelComForm::Show() { OpenScene(pOwner, 6); }

void CSetForm::Show() {
  nReturnScene = nCurrentScene;
  OpenScene(pOwner, 2);
}
void CSetForm::Hide() { OpenScene(pOwner, nReturnScene); }

void CNewGameDlg::Show() { OpenScene(pOwner, 7); }

CInputNameDlg::CInputNameDlg(CMj* owner) {
  pOwner = owner;
  pNameEdit = new CDxEdit(pf::programFolder() + "Graphic\\input.bmp");
}
CInputNameDlg::~CInputNameDlg() { delete pNameEdit; }
void CInputNameDlg::Show() { OpenScene(pOwner, 8); }
void CInputNameDlg::Hide() { OpenScene(pOwner, 0); }

void CItemForm::Show() { OpenScene(pOwner, 9); }
void CItemForm::Hide() { OpenScene(pOwner, 0); }

CModeForm::CModeForm(CMj* owner) {
  pOwner = owner;
  strBackground = "graphic\\ModeForm\\background.jpg";
  static const char* const kPictures[] = {
      "Graphic\\ModeForm\\btexit.bmp", "Graphic\\ModeForm\\btnet.bmp",    "Graphic\\ModeForm\\btgame.bmp",
      "Graphic\\ModeForm\\bthome.bmp", "Graphic\\ModeForm\\Tessiv.bmp",   "Graphic\\ModeForm\\moregame.bmp"};
  for (const char* p : kPictures) buttons.Add(pf::programFolder() + p, "");
  SetPos(0, 0);
}

void CModeForm::SetPos(int x, int y) {
  CBitForm::SetPos(x, y);
  static const int kPoints[][2] = {{616, 545}, {616, 508}, {616, 391}, {616, 470}, {316, 271}, {616, 431}};
  for (int i = 0; i < 6; ++i) buttons.SetPos(i, kPoints[i][0], kPoints[i][1]);
}

void CModeForm::Show() {
  if (CBitButton* b = buttons.GetButton(4)) b->bVisible = 0;
  OpenScene(pOwner, 11);
}

void CShowMessageForm::Show() {
  bShowMessage = 1;
  if (pOwner) pOwner->Redraw();
}
