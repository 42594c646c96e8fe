// The console on Windows.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>

#include "socle/systeme_console.h"
#include "socle/systeme_fichiers_disque.h"

namespace korv {

namespace {

volatile std::sig_atomic_t gDemande = ArretNonDemande;
void (*gAction)() = nullptr;
// Set once by the handler: a wait for a byte ends at once, even when the
// stop came just before the wait began.
HANDLE gReveil = nullptr;

// How long a wait on a pipe sleeps between two looks at it: a stop is
// still seen at once, through gReveil.
constexpr DWORD AttenteTube = 10;

TDemandeArret Demande(DWORD evenement) {
  switch (evenement) {
    case CTRL_C_EVENT: return ArretClavier;
    case CTRL_BREAK_EVENT: return ArretFin;
    default: return ArretFermeture;
  }
}

// Runs on a thread of its own that the system starts.
BOOL WINAPI SurControle(DWORD evenement) {
  switch (evenement) {
    case CTRL_C_EVENT: case CTRL_BREAK_EVENT: case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT: case CTRL_SHUTDOWN_EVENT:
      gDemande = Demande(evenement);
      if (gAction) gAction();
      if (gReveil) SetEvent(gReveil);
      // A read of the console that waits for its line ends now.
      CancelIoEx(GetStdHandle(STD_INPUT_HANDLE), nullptr);
      // The system ends the program as soon as this returns on a close:
      // the run is given the time to stop and write what it has.
      if (Demande(evenement) == ArretFermeture) Sleep(4000);
      return TRUE;
    default:
      return FALSE;
  }
}

HANDLE Poignee(int descripteur) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(descripteur));
}

bool EstConsole(HANDLE h) {
  DWORD mode = 0;
  return GetFileType(h) == FILE_TYPE_CHAR && GetConsoleMode(h, &mode);
}

bool Demandee() { return gDemande != ArretNonDemande; }

// The console gives text in UTF-16: a character read, its UTF-8 bytes given
// one at a time.
int LitConsole(HANDLE h) {
  static unsigned char suite[4];
  static int restants = 0, prochain = 0;
  if (restants > 0) {
    --restants;
    return suite[prochain++];
  }
  const HANDLE attentes[2] = {h, gReveil};
  if (WaitForMultipleObjects(gReveil ? 2 : 1, attentes, FALSE, INFINITE) != WAIT_OBJECT_0) return -2;
  wchar_t w[2];
  DWORD n = 0;
  if (!ReadConsoleW(h, w, 1, &n, nullptr) || n == 0) return Demandee() ? -2 : -1;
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

// A pipe is looked at until it holds a byte or has ended, and the wait
// between two looks ends on a stop.
bool AttendTube(HANDLE h) {
  for (;;) {
    DWORD disponibles = 0;
    if (!PeekNamedPipe(h, nullptr, 0, nullptr, &disponibles, nullptr) || disponibles > 0) return true;
    if (gReveil ? WaitForSingleObject(gReveil, AttenteTube) == WAIT_OBJECT_0 : (Sleep(AttenteTube), false))
      return false;
  }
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

void IgnoreLecteurParti() {}  // a write to a pipe without reader fails by itself

std::size_t LitFlux(int descripteur, char* tampon, std::size_t n) {
  DWORD lus = 0;
  const DWORD voulus = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 20));
  if (!ReadFile(Poignee(descripteur), tampon, voulus, &lus, nullptr)) return 0;
  return lus;
}

bool EcritFlux(int descripteur, std::string_view octets) {
  return disque::EcritTout(octets, [h = Poignee(descripteur)](const char* tampon, std::size_t n) -> long long {
    DWORD ecrits = 0;
    if (!WriteFile(h, tampon, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 20)), &ecrits, nullptr)) return -1;
    return ecrits;
  });
}

void SurDemandeArret(void (*action)()) {
  if (!gReveil) gReveil = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  gAction = action;
  SetConsoleCtrlHandler(SurControle, TRUE);
}

const volatile std::sig_atomic_t& ArretDemande() { return gDemande; }

std::string ExplicationArret(int demande) {
  switch (demande) {
    case ArretFin: return "arrêté par Ctrl+Pause";
    case ArretFermeture: return "arrêté par la fermeture de la console";
    default: return "";
  }
}

int LitOctet(int descripteur) {
  if (Demandee()) return -2;
  const HANDLE h = Poignee(descripteur);
  if (EstConsole(h)) return LitConsole(h);
  if (GetFileType(h) == FILE_TYPE_PIPE && !AttendTube(h)) return -2;
  unsigned char c;
  DWORD n = 0;
  if (ReadFile(h, &c, 1, &n, nullptr) && n == 1) return c;
  return Demandee() ? -2 : -1;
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
      if (!EstConsole(h)) return true;  // NUL: its end at once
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
