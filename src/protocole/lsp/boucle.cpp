#include "protocole/lsp/boucle.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <vector>
#include <thread>

#include "protocole/lsp/serveur.h"

namespace korv::lsp {

namespace {

// What the reader hands over: a message's body, or a frame refused.
struct TLu {
  ResultatTrame Resultat = ResultatTrame::Message;
  std::string Corps;
};

// Messages waiting to be handled, at most FileMax: the reader waits when
// the server falls behind, so memory stays bounded. The reader also notes
// here the requests cancelled, as soon as it reads the cancellation.
class TFileMessages {
 public:
  static constexpr std::size_t FileMax = 1024;

  void Pousse(TLu lu) {
    std::unique_lock verrou(verrou_);
    place_.wait(verrou, [&] { return file_.size() < FileMax || ferme_; });
    file_.push_back(std::move(lu));
    arrive_.notify_one();
  }
  void Annule(json id) {
    std::lock_guard verrou(verrou_);
    annules_.push_back(std::move(id));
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
  // none at the deadline or at the end of the input. The cancellations
  // noted so far go to annules.
  std::optional<TLu> Prend(std::optional<Horloge::time_point> echeance, bool& fin,
                           std::vector<json>& annules) {
    std::unique_lock verrou(verrou_);
    auto pret = [&] { return !file_.empty() || fin_; };
    if (echeance) arrive_.wait_until(verrou, *echeance, pret);
    else arrive_.wait(verrou, pret);
    annules.swap(annules_);
    annules_.clear();
    fin = file_.empty() && fin_;
    if (file_.empty()) return std::nullopt;
    TLu lu = std::move(file_.front());
    file_.pop_front();
    place_.notify_one();
    return lu;
  }

 private:
  std::mutex verrou_;
  std::condition_variable arrive_, place_;
  std::deque<TLu> file_;
  std::vector<json> annules_;
  bool fin_ = false, ferme_ = false;
};

// Reads the input into the queue until it ends. Owns what it uses: it may
// outlive the server, blocked on an input that never ends.
void Lit(FonctionLecture lire, std::shared_ptr<TFileMessages> file) {
  TLecteurTrames trames(std::move(lire));
  for (;;) {
    TLu lu;
    lu.Resultat = trames.Suivante(lu.Corps);
    if (lu.Resultat == ResultatTrame::Fin || lu.Resultat == ResultatTrame::Coupee) break;
    if (lu.Resultat == ResultatTrame::Message && lu.Corps.find("$/cancelRequest") != std::string::npos) {
      if (auto id = TDispatcheurJsonRpc::IdAnnule(json::parse(lu.Corps, nullptr, false)))
        file->Annule(std::move(*id));
    }
    file->Pousse(std::move(lu));
  }
  file->Termine();
}

}  // namespace

int Sert(FonctionLecture lire, FonctionEcriture ecrire) {
  TEcrivainTrames ecrivain(std::move(ecrire));
  auto envoie = [&ecrivain](const json& message) {
    // A text that is not UTF-8 (a file's name) is sent with its bad bytes
    // replaced rather than failing the message.
    ecrivain.Envoie(message.dump(-1, ' ', false, json::error_handler_t::replace));
  };
  TServeurLsp serveur(envoie);
  TDispatcheurJsonRpc& rpc = serveur.Dispatcheur();
  auto file = std::make_shared<TFileMessages>();
  std::thread(Lit, std::move(lire), file).detach();
  std::vector<json> annules;
  for (bool fin = false; !serveur.Fini() && !fin;) {
    std::optional<TLu> lu = file->Prend(serveur.Echeance(), fin, annules);
    for (const json& id : annules) rpc.Annule(id);
    if (!lu) {
      if (serveur.Echeance() && Horloge::now() >= *serveur.Echeance()) serveur.Echu();
    } else if (lu->Resultat == ResultatTrame::EnTeteInvalide) {
      rpc.RepondErreur(nullptr, CodeRpc::ParseError, "En-tête de message invalide : Content-Length attendu");
    } else if (lu->Resultat == ResultatTrame::TropGrande) {
      rpc.RepondErreur(nullptr, CodeRpc::InvalidRequest, "Message trop grand : refusé");
    } else {
      rpc.TraiteTexte(lu->Corps);
    }
  }
  file->Ferme();
  return serveur.CodeSortie();
}

}  // namespace korv::lsp
