#include "protocole/lsp/boucle.h"

#include <condition_variable>
#include <deque>
#include <thread>

#include "protocole/lsp/serveur.h"

namespace korv::lsp {

namespace {

// Messages waiting to be handled, at most FileMax: the reader waits when
// the server falls behind, so memory stays bounded.
class TFileMessages {
 public:
  static constexpr std::size_t FileMax = 1024;

  void Pousse(std::string corps) {
    std::unique_lock verrou(verrou_);
    place_.wait(verrou, [&] { return file_.size() < FileMax || ferme_; });
    file_.push_back(std::move(corps));
    arrive_.notify_one();
  }
  void Termine() {
    std::lock_guard verrou(verrou_);
    fin_ = true;
    arrive_.notify_one();
  }
  // Stops a reader waiting for room.
  void Ferme() {
    std::lock_guard verrou(verrou_);
    ferme_ = true;
    place_.notify_all();
  }
  // The next message, waiting at most until the deadline when one is given;
  // none at the deadline or at the end of the input.
  std::optional<std::string> Prend(std::optional<Horloge::time_point> echeance, bool& fin) {
    std::unique_lock verrou(verrou_);
    auto pret = [&] { return !file_.empty() || fin_; };
    if (echeance) arrive_.wait_until(verrou, *echeance, pret);
    else arrive_.wait(verrou, pret);
    fin = file_.empty() && fin_;
    if (file_.empty()) return std::nullopt;
    std::string corps = std::move(file_.front());
    file_.pop_front();
    place_.notify_one();
    return corps;
  }

 private:
  std::mutex verrou_;
  std::condition_variable arrive_, place_;
  std::deque<std::string> file_;
  bool fin_ = false, ferme_ = false;
};

}  // namespace

int Sert(FonctionLecture lire, FonctionEcriture ecrire) {
  TEcrivainTrames ecrivain(std::move(ecrire));
  auto envoie = [&ecrivain](const json& message) {
    // A text that is not UTF-8 (a file's name) is sent with its bad bytes
    // replaced rather than failing the message.
    ecrivain.Envoie(message.dump(-1, ' ', false, json::error_handler_t::replace));
  };
  TServeurLsp serveur(envoie);
  TFileMessages file;
  std::thread lecteur([&] {
    TLecteurTrames trames(lire);
    for (std::string corps;;) {
      const ResultatTrame r = trames.Suivante(corps);
      if (r == ResultatTrame::Fin || r == ResultatTrame::Coupee) break;
      if (r == ResultatTrame::EnTeteInvalide) {
        serveur.Dispatcheur().RepondErreur(nullptr, CodeRpc::ParseError,
                                           "En-tête de message invalide : Content-Length attendu");
        continue;
      }
      if (r == ResultatTrame::TropGrande) {
        serveur.Dispatcheur().RepondErreur(nullptr, CodeRpc::InvalidRequest,
                                           "Message trop grand : refusé");
        continue;
      }
      if (corps.find("$/cancelRequest") != std::string::npos) {
        const json message = json::parse(corps, nullptr, false);
        if (auto id = TDispatcheurJsonRpc::IdAnnule(message)) serveur.Dispatcheur().Annule(*id);
      }
      file.Pousse(std::move(corps));
    }
    file.Termine();
  });
  for (bool fin = false; !serveur.Fini() && !fin;) {
    std::optional<std::string> corps = file.Prend(serveur.Echeance(), fin);
    if (corps) serveur.Dispatcheur().TraiteTexte(*corps);
    else if (serveur.Echeance() && Horloge::now() >= *serveur.Echeance()) serveur.Echu();
  }
  file.Ferme();
  // The reader may be blocked reading an input that never ends: the process
  // exits without waiting for it.
  lecteur.detach();
  return serveur.CodeSortie();
}

}  // namespace korv::lsp
