// JSON-RPC 2.0 as the language server speaks it: each message body is read,
// a request is routed to the handler of its method and always answered
// (result or error), a notification to its handler, a response from the
// client passed over. Handlers run one at a time, in the order received.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korv {

using json = nlohmann::json;

// The error codes of JSON-RPC and of the language server protocol.
enum class CodeRpc : int {
  ParseError = -32700,
  InvalidRequest = -32600,
  MethodNotFound = -32601,
  InvalidParams = -32602,
  InternalError = -32603,
  ServerNotInitialized = -32002,
  RequestFailed = -32803,
  RequestCancelled = -32800,
};

// Thrown by a handler: the request is answered by this error.
class ErreurRpc : public std::runtime_error {
 public:
  ErreurRpc(CodeRpc code, const std::string& message) : std::runtime_error(message), Code(code) {}
  CodeRpc Code;
};

class TDispatcheurJsonRpc {
 public:
  using FonctionRequete = std::function<json(const json& params)>;
  using FonctionNotification = std::function<void(const json& params)>;
  // What may refuse a method before its handler runs (the server not yet
  // initialized, or shut down): the error, or none to go on.
  using FonctionGarde = std::function<std::optional<ErreurRpc>(std::string_view methode,
                                                                bool requete)>;

  // envoie writes one message; it may be called from any thread.
  explicit TDispatcheurJsonRpc(std::function<void(const json&)> envoie)
      : envoie_(std::move(envoie)) {}

  void Requete(const std::string& methode, FonctionRequete f) { requetes_[methode] = std::move(f); }
  void Notification(const std::string& methode, FonctionNotification f) {
    notifications_[methode] = std::move(f);
  }
  void Garde(FonctionGarde f) { garde_ = std::move(f); }

  // Handles one message body; a body that is not JSON, or not a message,
  // is answered by the protocol's error.
  void TraiteTexte(std::string_view corps);
  void Traite(const json& message);

  // Marks a request as cancelled: if not yet handled, it is answered by
  // RequestCancelled without running. Safe from another thread (the reader
  // sees "$/cancelRequest" before the requests queued ahead of it run).
  void Annule(const json& id);
  // The id of a "$/cancelRequest" message, or none for another message.
  static std::optional<json> IdAnnule(const json& message);

  void Notifie(const std::string& methode, json params);
  void Repond(const json& id, json resultat);
  void RepondErreur(const json& id, CodeRpc code, const std::string& message);

 private:
  bool PrendAnnulation(const json& id);

  std::function<void(const json&)> envoie_;
  std::map<std::string, FonctionRequete, std::less<>> requetes_;
  std::map<std::string, FonctionNotification, std::less<>> notifications_;
  FonctionGarde garde_;
  std::mutex verrou_;
  std::set<std::string> annules_;  // ids as their JSON text
};

}  // namespace korv
