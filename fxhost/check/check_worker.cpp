/*
 * Carries row events from a worker to its supervisor as marked lines of JSON. WorkerEvents writes
 * one line for each event through Say, and ParseWorkerLine turns a line back into a message; the
 * keys and event words have to agree on both sides.
 */
#include "fxhost/check/check_worker.h"

#include <nlohmann/json.hpp>

namespace fxhost {
namespace {

using Json = nlohmann::ordered_json;

// Leads each message; the line break before it ends whatever the plugin left unfinished.
constexpr const char* kMark = "@fxhost-check ";

// Indent -1 keeps the object on one line, and line breaks inside texts are escaped, so a message
// is never split.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string Text(const Json& json, const char* key) {
  const auto found = json.find(key);
  return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

void WorkerEvents::Say(const std::string& json) {
  // Keeps a message in one piece when events come from several threads.
  const std::lock_guard<std::mutex> lock(mutex_);
  out_ << "\n" << kMark << json << "\n";
  // A crash in the next step would lose whatever still sat in the stream's buffer.
  out_.flush();
}

void WorkerEvents::PluginLoaded(const PluginHeader& plugin) {
  Say(Dump({{"event", "plugin"}, {"name", plugin.name}, {"id", plugin.id}, {"type", plugin.type}}));
}

void WorkerEvents::Started(const CheckRow& row) { Say(Dump({{"event", "start"}, {"row", row.name}})); }

void WorkerEvents::Step(const std::string& text) { Say(Dump({{"event", "step"}, {"step", text}})); }

void WorkerEvents::Finished(const CheckRow& row, const RowResult& result) {
  Say(Dump({{"event", "result"},
            {"row", row.name},
            {"verdict", VerdictName(result.verdict)},
            {"seen", result.seen}}));
}

WorkerMessage ParseWorkerLine(const std::string& line) {
  WorkerMessage message;
  const size_t mark = line.find(kMark);
  if (mark == std::string::npos) return message;
  // The false turns exceptions off: damaged JSON gives a discarded value, which is no object and
  // so ends as kNone.
  const Json json = Json::parse(line.substr(mark + std::char_traits<char>::length(kMark)), nullptr, false);
  if (!json.is_object()) return message;
  const std::string event = Text(json, "event");
  if (event == "plugin") {
    message.kind = WorkerMessage::Kind::kPlugin;
    message.plugin = {Text(json, "name"), Text(json, "id"), Text(json, "type")};
  } else if (event == "start") {
    message.kind = WorkerMessage::Kind::kStart;
    message.row = Text(json, "row");
  } else if (event == "step") {
    message.kind = WorkerMessage::Kind::kStep;
    // A verdict word that ParseVerdict does not know leaves the message at kNone.
    message.step = Text(json, "step");
  } else if (event == "result" && ParseVerdict(Text(json, "verdict"), &message.result.verdict)) {
    message.kind = WorkerMessage::Kind::kResult;
    message.row = Text(json, "row");
    const auto seen = json.find("seen");
    if (seen != json.end() && seen->is_array()) {
      for (const Json& text : *seen) {
        if (text.is_string()) message.result.seen.push_back(text.get<std::string>());
      }
    }
  }
  return message;
}

}  // namespace fxhost
