/*
 * Turns a message body into at most one answer: it is parsed, checked, passed by the guard, then
 * routed by method name to a registered handler, and what comes out leaves through envoie_.
 * Cancellations cross threads: Annule leaves a mark in annules_ under verrou_, and Traite takes it
 * back just before the request would run. The handler tables and the guard have no lock, so they
 * must be set before messages are handled.
 */
#include "protocole/jsonrpc.h"

namespace korv {

namespace {

// Null and fractional ids are refused; the error then goes out with a null id.
bool IdValide(const json& id) { return id.is_string() || id.is_number_integer(); }

}  // namespace

void TDispatcheurJsonRpc::TraiteTexte(std::string_view corps) {
  // The false turns exceptions off: a bad text gives a discarded value, tested next.
  json message = json::parse(corps, nullptr, false);
  if (message.is_discarded()) {
    RepondErreur(nullptr, CodeRpc::ParseError, "Message illisible : ce n'est pas du JSON");
    return;
  }
  Traite(message);
}

void TDispatcheurJsonRpc::Traite(const json& message) {
  if (!message.is_object()) {
    RepondErreur(nullptr, CodeRpc::InvalidRequest, "Message invalide : un objet JSON est attendu");
    return;
  }
  const auto id = message.find("id");
  const bool requete = id != message.end();
  const auto methode = message.find("method");
  if (methode == message.end()) {
    // A response to a request of ours, or nothing to answer.
    if (requete && (message.contains("result") || message.contains("error"))) return;
    RepondErreur(requete && IdValide(*id) ? *id : json(nullptr), CodeRpc::InvalidRequest,
                 "Message invalide : méthode absente");
    return;
  }
  if (!methode->is_string() || (requete && !IdValide(*id))) {
    RepondErreur(requete && IdValide(*id) ? *id : json(nullptr), CodeRpc::InvalidRequest,
                 "Message invalide : méthode ou identifiant mal formé");
    return;
  }
  const std::string& nom = methode->get_ref<const std::string&>();
  // Static, so that params can refer to it for as long as the handler runs.
  static const json sansParametres = json::object();
  const auto p = message.find("params");
  // Null params, which some clients send for none, are none.
  const bool sans = p == message.end() || p->is_null();
  const json& params = sans ? sansParametres : *p;
  if (!sans && !p->is_object() && !p->is_array()) {
    if (requete) RepondErreur(*id, CodeRpc::InvalidParams, "Paramètres invalides");
    return;
  }
  // Asked before cancellation and lookup, so a refused request gets the guard's error even if its
  // method is unknown. A refused notification is dropped in silence.
  if (garde_) {
    if (auto refus = garde_(nom, requete)) {
      if (requete) RepondErreur(*id, refus->Code, refus->what());
      return;
    }
  }
  if (!requete) {
    if (nom == "$/cancelRequest") {
      if (auto annule = IdAnnule(message)) Annule(*annule);
      return;
    }
    auto n = notifications_.find(nom);
    // Unknown notifications, "$/" ones included, are passed over.
    if (n == notifications_.end()) return;
    try {
      n->second(params);
    } catch (const std::exception&) {
      // A notification has no answer: a bad one changes nothing.
    }
    return;
  }
  // Taken before the method is looked up, so the mark is used up even when the method is unknown.
  if (PrendAnnulation(*id)) {
    RepondErreur(*id, CodeRpc::RequestCancelled, "Requête annulée");
    return;
  }
  auto r = requetes_.find(nom);
  if (r == requetes_.end()) {
    RepondErreur(*id, CodeRpc::MethodNotFound, "Méthode inconnue : " + nom);
    return;
  }
  try {
    // The order of the catches matters: the first two types derive from std::exception and would
    // be hidden behind it.
    Repond(*id, r->second(params));
  } catch (const ErreurRpc& e) {
    RepondErreur(*id, e.Code, e.what());
  } catch (const json::exception&) {
    RepondErreur(*id, CodeRpc::InvalidParams, "Paramètres invalides pour " + nom);
  } catch (const std::exception& e) {
    RepondErreur(*id, CodeRpc::InternalError, std::string("Erreur interne : ") + e.what());
  }
}

// Uses no member, so a reading thread can call it without the lock.
std::optional<json> TDispatcheurJsonRpc::IdAnnule(const json& message) {
  if (!message.is_object() || message.contains("id")) return std::nullopt;
  const auto m = message.find("method");
  if (m == message.end() || *m != "$/cancelRequest") return std::nullopt;
  const auto p = message.find("params");
  if (p == message.end() || !p->is_object()) return std::nullopt;
  const auto id = p->find("id");
  if (id == p->end() || !IdValide(*id)) return std::nullopt;
  return *id;
}

void TDispatcheurJsonRpc::Annule(const json& id) {
  std::lock_guard verrou(verrou_);
  // Bounded: a client cancelling requests it never sent keeps no memory.
  if (annules_.size() >= 10000) annules_.clear();
  // The JSON text keeps the number 1 and the string "1" apart.
  annules_.insert(id.dump());
}

bool TDispatcheurJsonRpc::PrendAnnulation(const json& id) {
  std::lock_guard verrou(verrou_);
  // Erasing is also the test: a mark cancels one request, and a later one with the same id runs.
  return annules_.erase(id.dump()) > 0;
}

void TDispatcheurJsonRpc::Notifie(const std::string& methode, json params) {
  envoie_(json{{"jsonrpc", "2.0"}, {"method", methode}, {"params", std::move(params)}});
}

void TDispatcheurJsonRpc::Repond(const json& id, json resultat) {
  envoie_(json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(resultat)}});
}

void TDispatcheurJsonRpc::RepondErreur(const json& id, CodeRpc code, const std::string& message) {
  envoie_(json{{"jsonrpc", "2.0"},
               {"id", id},
               {"error", {{"code", static_cast<int>(code)}, {"message", message}}}});
}

}  // namespace korv
