/*
 * Starts a language server as a child process and exchanges framed JSON-RPC messages with it over
 * two pipes. Outgoing messages pass through Envoie, which adds the length header, and EcritBrut.
 * Incoming bytes gather in tampon_ until LitMessage can cut out a whole message. Attend puts the
 * messages it was not waiting for in gardes_, where later calls to Attend and Suivant look first.
 * For an orderly end, close the input with FermeEntree and then ask CodeSortie for the exit code.
 */
#include "protocole/client/client_lsp.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "protocole/lsp/uri.h"

namespace korv::lsp {

namespace {

using Horloge = std::chrono::steady_clock;

int Restant(Horloge::time_point fin) {
  const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(fin - Horloge::now());
  // Never negative: poll would take a negative timeout as a wait without limit.
  return static_cast<int>(std::max<std::int64_t>(reste.count(), 0));
}

}  // namespace

std::string Uri(const std::string& chemin) { return UriDeChemin(chemin); }

ClientLsp::ClientLsp(const std::string& programme) {
  int versServeur[2], depuisServeur[2];
  // With O_CLOEXEC the original descriptors close in the child at exec, while the dup2 copies on 0
  // and 1 stay open. Otherwise the server would hold the write end of its own input and never see
  // it end.
  if (::pipe2(versServeur, O_CLOEXEC) != 0 || ::pipe2(depuisServeur, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(versServeur[0], 0);
    ::dup2(depuisServeur[1], 1);
    ::execl(programme.c_str(), programme.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(versServeur[0]);
  ::close(depuisServeur[1]);
  entree_ = versServeur[1];
  sortie_ = depuisServeur[0];
  ::signal(SIGPIPE, SIG_IGN);
}

ClientLsp::~ClientLsp() {
  if (entree_ >= 0) ::close(entree_);
  // -2 means the child has not been reaped yet. Once it has been, its pid may belong to another
  // process and must not be signalled.
  if (code_ == -2 && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (sortie_ >= 0) ::close(sortie_);
}

void ClientLsp::EcritBrut(const std::string& octets) {
  std::string_view reste = octets;
  while (!reste.empty()) {
    const ssize_t n = ::write(entree_, reste.data(), reste.size());
    // A write may take part of the bytes, hence the loop. SIGPIPE is ignored, so writing to a
    // server that has gone returns an error here, and the remaining bytes are dropped.
    if (n <= 0) return;
    reste.remove_prefix(static_cast<std::size_t>(n));
  }
}

void ClientLsp::Envoie(const json& message) {
  const std::string corps = message.dump();
  EcritBrut("Content-Length: " + std::to_string(corps.size()) + "\r\n\r\n" + corps);
}

int ClientLsp::EnvoieRequete(const std::string& methode, const json& params) {
  const int id = prochainId_++;
  Envoie({{"jsonrpc", "2.0"}, {"id", id}, {"method", methode}, {"params", params}});
  return id;
}

void ClientLsp::Notifie(const std::string& methode, const json& params) {
  Envoie({{"jsonrpc", "2.0"}, {"method", methode}, {"params", params}});
}

json ClientLsp::Requete(const std::string& methode, const json& params) {
  const int id = EnvoieRequete(methode, params);
  // A request from the server can carry the same id as ours; the absence of "method" is what marks
  // a response.
  auto r = Attend([id](const json& m) { return m.contains("id") && m["id"] == id && !m.contains("method"); });
  if (!r) throw std::runtime_error("pas de réponse à " + methode);
  return *r;
}

json ClientLsp::Initialise(const std::string& dossier, const json& options) {
  json params = {{"processId", nullptr},
                 {"rootUri", Uri(dossier)},
                 {"capabilities", json::object()}};
  if (!options.is_null()) params["initializationOptions"] = options;
  json r = Requete("initialize", params);
  // The protocol wants this notification after the response to initialize, so the order of the two
  // calls matters.
  Notifie("initialized", json::object());
  return r;
}

std::optional<json> ClientLsp::LitMessage(std::chrono::milliseconds delai) {
  const auto fin = Horloge::now() + delai;
  for (;;) {
    const std::size_t entete = tampon_.find("\r\n\r\n");
    if (entete != std::string::npos) {
      const std::size_t cle = tampon_.find("Content-Length: ");
      const std::size_t longueur = std::stoul(tampon_.substr(cle + 16));
      // The length counts bytes after the blank line. For "Content-Length: 2\r\n\r\n{}", entete is
      // 17 and the message is whole at 17 + 4 + 2 = 23 bytes. Bytes beyond that belong to the next
      // message and stay in tampon_.
      if (tampon_.size() >= entete + 4 + longueur) {
        json m = json::parse(tampon_.substr(entete + 4, longueur));
        tampon_.erase(0, entete + 4 + longueur);
        return m;
      }
    }
    pollfd p{sortie_, POLLIN, 0};
    if (::poll(&p, 1, Restant(fin)) <= 0) return std::nullopt;
    char bloc[65536];
    const ssize_t n = ::read(sortie_, bloc, sizeof bloc);
    // Zero is the end of the server's output; a partial message may remain in tampon_.
    if (n <= 0) return std::nullopt;
    tampon_.append(bloc, static_cast<std::size_t>(n));
  }
}

std::optional<json> ClientLsp::Suivant(std::chrono::milliseconds delai) {
  if (!gardes_.empty()) {
    json m = std::move(gardes_.front());
    gardes_.pop_front();
    return m;
  }
  return LitMessage(delai);
}

std::optional<json> ClientLsp::Attend(const std::function<bool(const json&)>& accepte,
                                      std::chrono::milliseconds delai) {
  for (auto m = gardes_.begin(); m != gardes_.end(); ++m) {
    if (!accepte(*m)) continue;
    json trouve = std::move(*m);
    // The erase invalidates m, which is why the message is moved out first and the loop left at
    // once.
    gardes_.erase(m);
    return trouve;
  }
  // One deadline covers the whole wait, so a stream of unwanted messages does not extend it.
  const auto fin = Horloge::now() + delai;
  for (;;) {
    auto m = LitMessage(std::chrono::milliseconds(Restant(fin)));
    if (!m) return std::nullopt;
    if (accepte(*m)) return m;
    gardes_.push_back(std::move(*m));
  }
}

std::optional<json> ClientLsp::Diagnostics(const std::string& uri, std::chrono::milliseconds delai) {
  auto m = Attend(
      [&](const json& m) {
        // Responses have no "method", so value() supplies an empty one, and params is read only
        // once the method matches. Diagnostics already set aside count too, oldest first.
        return m.value("method", "") == "textDocument/publishDiagnostics" &&
               m["params"]["uri"] == uri;
      },
      delai);
  if (!m) return std::nullopt;
  return (*m)["params"]["diagnostics"];
}

void ClientLsp::FermeEntree() {
  if (entree_ >= 0) ::close(entree_);
  // Keeps the destructor from closing the descriptor a second time.
  entree_ = -1;
}

int ClientLsp::CodeSortie(std::chrono::milliseconds delai) {
  if (code_ != -2) return code_;
  const auto fin = Horloge::now() + delai;
  for (;;) {
    int statut = 0;
    const pid_t r = ::waitpid(pid_, &statut, WNOHANG);
    // The code is stored because a child can be reaped only once. Death by a signal gives 128 plus
    // its number, so SIGKILL (9) gives 137.
    if (r == pid_) return code_ = WIFEXITED(statut) ? WEXITSTATUS(statut) : 128 + WTERMSIG(statut);
    // The timeout is not stored in code_, so a later call can wait again.
    if (Horloge::now() >= fin) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace korv::lsp
