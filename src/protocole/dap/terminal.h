// The program's console in the client's terminal: the adapter makes a
// private folder (mode 0700) with a local socket in it, the client runs
// `korvasm-dap --console SOCKET` in its terminal, and that helper relays the
// terminal's keys to the adapter and the program's output to the terminal.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace korv::dap {

class TTerminalDap {
 public:
  // Past this much output waiting for the helper, the newest is dropped.
  static constexpr std::size_t AttenteMax = std::size_t{1} << 20;

  // The keys typed, as they come, on a thread of its own.
  using FonctionTouches = std::function<void(std::string_view)>;

  // Makes the folder and the socket; Ouvert() says whether it could.
  explicit TTerminalDap(FonctionTouches touches);
  ~TTerminalDap();
  TTerminalDap(const TTerminalDap&) = delete;
  TTerminalDap& operator=(const TTerminalDap&) = delete;

  bool Ouvert() const { return ecoute_ >= 0; }
  // Why it could not, in French.
  const std::string& Erreur() const { return erreur_; }
  const std::string& Chemin() const { return chemin_; }
  // The helper connected (and not gone).
  bool Relie() const { return relie_; }
  // The helper connected, then went (its terminal closed).
  bool Parti() const { return parti_; }
  // Output for the terminal, kept until the helper connects.
  void Ecrit(std::string_view texte);

 private:
  void Sert();
  void EnvoieAttente();  // under verrou_

  FonctionTouches touches_;
  std::string dossier_, chemin_, erreur_;
  int ecoute_ = -1;
  int client_ = -1;
  int reveil_[2] = {-1, -1};  // wakes the thread when the adapter ends
  std::atomic<bool> relie_{false};
  std::atomic<bool> parti_{false};
  std::mutex verrou_;
  std::string attente_;
  std::thread fil_;
};

// The helper mode: connects to the adapter's socket and relays keys and
// output until either side ends. Returns the program's exit code.
int RelaieConsole(const std::string& chemin);

}  // namespace korv::dap
