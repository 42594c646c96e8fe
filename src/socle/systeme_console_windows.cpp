// The console on Windows.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstdio>

#include "socle/systeme_console.h"

namespace korv {

namespace {

void (*gAction)() = nullptr;
std::atomic<bool> gArretDemande{false};

BOOL WINAPI SurControle(DWORD evenement) {
  switch (evenement) {
    case CTRL_C_EVENT: case CTRL_BREAK_EVENT: case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT: case CTRL_SHUTDOWN_EVENT:
      gArretDemande = true;
      if (gAction) gAction();
      // A read of the console that waits for a key ends now.
      CancelIoEx(GetStdHandle(STD_INPUT_HANDLE), nullptr);
      return TRUE;
    default:
      return FALSE;
  }
}

HANDLE Poignee(int descripteur) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(descripteur));
}

}  // namespace

std::vector<std::string> ArgumentsProgramme(int, char**) {
  int n = 0;
  LPWSTR* larges = CommandLineToArgvW(GetCommandLineW(), &n);
  std::vector<std::string> arguments;
  for (int i = 1; i < n; ++i) {
    const int t = WideCharToMultiByte(CP_UTF8, 0, larges[i], -1, nullptr, 0, nullptr, nullptr);
    std::string a(static_cast<std::size_t>(t > 0 ? t - 1 : 0), '\0');
    if (t > 1) WideCharToMultiByte(CP_UTF8, 0, larges[i], -1, a.data(), t, nullptr, nullptr);
    arguments.push_back(std::move(a));
  }
  LocalFree(larges);
  return arguments;
}

void PrepareConsole() {
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

void SurDemandeArret(void (*action)()) {
  gAction = action;
  SetConsoleCtrlHandler(SurControle, TRUE);
}

int LitOctet(int descripteur) {
  const HANDLE h = Poignee(descripteur);
  unsigned char c;
  DWORD n = 0;
  if (GetFileType(h) == FILE_TYPE_CHAR) {
    // The console gives text in UTF-16: read a character, give its UTF-8
    // bytes one at a time.
    static unsigned char suite[4];
    static int restants = 0, prochain = 0;
    if (restants > 0) {
      --restants;
      return suite[prochain++];
    }
    wchar_t w[2];
    if (!ReadConsoleW(h, w, 1, &n, nullptr) || n == 0) return gArretDemande.exchange(false) ? -2 : -1;
    DWORD m = 1;
    if (w[0] >= 0xD800 && w[0] < 0xDC00 && ReadConsoleW(h, w + 1, 1, &n, nullptr) && n == 1) m = 2;
    if (w[0] == 0x1A) return -1;  // Ctrl+Z: the end of the input
    const int t = WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(m), reinterpret_cast<char*>(suite),
                                      sizeof suite, nullptr, nullptr);
    if (t <= 0) return '?';
    restants = t - 1;
    prochain = 1;
    return suite[0];
  }
  if (ReadFile(h, &c, 1, &n, nullptr) && n == 1) return c;
  return gArretDemande.exchange(false) ? -2 : -1;
}

bool OctetPret(int descripteur) {
  const HANDLE h = Poignee(descripteur);
  switch (GetFileType(h)) {
    case FILE_TYPE_PIPE: {
      DWORD disponibles = 0;
      if (!PeekNamedPipe(h, nullptr, 0, nullptr, &disponibles, nullptr)) return true;  // its end
      return disponibles > 0;
    }
    case FILE_TYPE_CHAR: {
      // Only a key pressed counts: the console also queues mouse, focus and
      // key release events, dropped here.
      INPUT_RECORD e;
      DWORD n = 0;
      while (PeekConsoleInputW(h, &e, 1, &n) && n == 1) {
        if (e.EventType == KEY_EVENT && e.Event.KeyEvent.bKeyDown && e.Event.KeyEvent.uChar.UnicodeChar) return true;
        ReadConsoleInputW(h, &e, 1, &n);
      }
      return false;
    }
    default:
      return true;  // a file: its next byte, or its end
  }
}

}  // namespace korv
