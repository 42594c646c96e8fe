// The console through Windows' calls: a stop asked from the console ends a
// wait for a byte at once, and every wait after it.
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "socle/systeme_console.h"

namespace korv::test {
namespace {

std::atomic<int> gAppels{0};
void CompteAppel() { ++gAppels; }

TEST(ConsoleWindows, ACtrlCEndsTheWaitOnAPipeAndEveryWaitAfter) {
  HANDLE lecture = nullptr, ecriture = nullptr;
  ASSERT_TRUE(CreatePipe(&lecture, &ecriture, nullptr, 0));
  const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(lecture), _O_RDONLY | _O_BINARY);
  ASSERT_GE(fd, 0);
  auto ecrit = [&](char c) {
    DWORD n = 0;
    return WriteFile(ecriture, &c, 1, &n, nullptr) && n == 1;
  };
  ASSERT_TRUE(ecrit('A'));
  EXPECT_TRUE(OctetPret(fd));
  EXPECT_EQ(LitOctet(fd), 'A');
  EXPECT_FALSE(OctetPret(fd));

  // The event comes from a console of the test's own.
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  SurDemandeArret(CompteAppel);
  ASSERT_EQ(ArretDemande(), ArretNonDemande);
  const HANDLE attenteFinie = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread appui([&] {
    Sleep(100);
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    // Should the event never come, bytes end the waits and the test fails.
    if (WaitForSingleObject(attenteFinie, 3000) == WAIT_OBJECT_0) return;
    ecrit('B');
    ecrit('C');
  });
  const auto debut = std::chrono::steady_clock::now();
  const int lu = LitOctet(fd);
  const auto duree = std::chrono::steady_clock::now() - debut;
  if (lu == -2) SetEvent(attenteFinie);
  EXPECT_EQ(lu, -2);
  EXPECT_LT(duree, std::chrono::milliseconds(1500));
  EXPECT_EQ(ArretDemande(), ArretClavier);
  EXPECT_EQ(gAppels.load(), 1);
  EXPECT_EQ(ExplicationArret(ArretDemande()), "");
  appui.join();
  // A byte waiting is not given once the stop has been asked.
  ASSERT_TRUE(ecrit('D'));
  EXPECT_EQ(LitOctet(fd), -2);
  EXPECT_EQ(ExplicationArret(ArretFin), "arrêté par Ctrl+Pause");
  _close(fd);
  CloseHandle(attenteFinie);
  FreeConsole();  // the console made here goes with the test, not at the program's end
  CloseHandle(ecriture);
}

}  // namespace
}  // namespace korv::test
#endif
