// A client of the language server for its tests and measures: the program
// started with pipes on its standard input and output, spoken to as an
// editor does.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace korv::lsp {

using json = nlohmann::json;

class ClientLsp {
 public:
  // programme: the path of korvasm-lsp.
  explicit ClientLsp(const std::string& programme);
  pid_t Processus() const { return pid_; }
  ~ClientLsp();

  // Sends raw bytes, a whole framed message, or a request / notification.
  void EcritBrut(const std::string& octets);
  void Envoie(const json& message);
  int EnvoieRequete(const std::string& methode, const json& params);
  void Notifie(const std::string& methode, const json& params);
  // Sends a request and waits for its response (the whole message).
  json Requete(const std::string& methode, const json& params);
  // initialize (root folder, options) then initialized.
  json Initialise(const std::string& dossier, const json& options = nullptr);

  // The next message the server sent (notifications kept aside by
  // Requete included), none after the timeout or at the end of its output.
  std::optional<json> Suivant(std::chrono::milliseconds delai = std::chrono::seconds(10));
  // The first message, kept or to come, that the predicate accepts, the
  // others kept; none after the timeout.
  std::optional<json> Attend(const std::function<bool(const json&)>& accepte,
                             std::chrono::milliseconds delai = std::chrono::seconds(10));
  // The diagnostics next pushed for a URI.
  std::optional<json> Diagnostics(const std::string& uri,
                                  std::chrono::milliseconds delai = std::chrono::seconds(10));

  // Closes the server's input; its exit code, -1 if it does not end in time.
  void FermeEntree();
  int CodeSortie(std::chrono::milliseconds delai = std::chrono::seconds(10));

 private:
  std::optional<json> LitMessage(std::chrono::milliseconds delai);
  pid_t pid_ = -1;
  int entree_ = -1;  // the server's standard input
  int sortie_ = -1;  // its standard output
  std::string tampon_;
  std::deque<json> gardes_;
  int prochainId_ = 1;
  int code_ = -2;
};

// A file's URI, as the server gives it.
std::string Uri(const std::string& chemin);

}  // namespace korv::lsp
