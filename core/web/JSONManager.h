/*
 * Fetches or loads JSON text, converts it to a caller's record type, and saves records back to
 * disk. For web data, GetJSONDataFromWWW packs the address and callbacks and starts GetData, which
 * waits for the WebRequest and passes its result to Deliver. Deliver calls one of the two
 * callbacks, if it was set. File loading and saving are static, run at once and report failure
 * through their return value.
 */
#pragma once
// JSON records from a web address (delivered on the main thread) or from files.
// Records convert with nlohmann::json's from_json/to_json.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "core/web/JSONDataError.h"
#include "core/web/WebRequest.h"
#include "engine/Component.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Routine.h"

class JSONManager : public engine::Component {
 public:
  static inline JSONManager* instance = nullptr;
  float timeoutSeconds = 10;

  template <typename T>
  struct DataLoaderArgs {
    std::string url;
    std::function<void(const T&)> callbackAction;
    std::function<void(const JSONDataError&)> errorCallback;
  };

  void Initialize() {}

  template <typename T>
  engine::RoutineHandle GetJSONDataFromWWW(const std::string& url, std::function<void(const T&)> callbackAction,
                                           std::function<void(const JSONDataError&)> errorCallback) {
    // The callbacks move into args, which then moves into the coroutine, so they outlive this call
    // while the download runs.
    DataLoaderArgs<T> args{url, std::move(callbackAction), std::move(errorCallback)};
    return StartCoroutine(GetData<T>(std::move(args)));
  }

  template <typename T>
  engine::Routine GetData(DataLoaderArgs<T> args) {
    std::shared_ptr<WebRequest> req = WebRequest::Get(args.url, timeoutSeconds);
    // The frame keeps the request alive; the wait only looks at it.
    const WebRequest* pending = req.get();
    co_await engine::WaitUntil([pending] { return pending->done(); });
    // Runs only after done() is true, since the worker thread writes the result until then.
    Deliver(args, req->result());
    co_await engine::NextFrame();
  }

  template <typename T>
  static void Deliver(const DataLoaderArgs<T>& args, const WebRequest::Result& res) {
    // Covers refused addresses, network failures and non-2xx answers, so the text is parsed only
    // for a complete download.
    if (!res.completed) {
      engine::LogWarning("JSONManager: " + args.url + " failed: " + res.error);
      if (args.errorCallback) {
        JSONDataLoadError e;
        e.message = res.error;
        args.errorCallback(e);
      }
      return;
    }
    // The record is kept outside the try block so the callback runs after it; an exception thrown
    // by the callback is then not mistaken for a parse error.
    std::optional<T> record;
    std::string why;
    try {
      // Both bad syntax and a failing from_json throw here, and both end as a JSONDataParseError
      // carrying the exception's text.
      record = nlohmann::json::parse(res.text).template get<T>();
    } catch (const std::exception& ex) {
      why = ex.what();
    }
    if (record) {
      if (args.callbackAction) args.callbackAction(*record);
      return;
    }
    engine::LogWarning("JSONManager: " + args.url + " is not a valid record: " + why);
    if (args.errorCallback) {
      JSONDataParseError e;
      e.message = why;
      args.errorCallback(e);
    }
  }

  // None when the file is missing or is not a valid record.
  template <typename T>
  static std::optional<T> LoadJSONFromFile(const std::string& path) {
    std::error_code ec;
    // The error_code form reports an unreadable path as false instead of throwing, so a missing
    // file returns none without a log line.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    try {
      // An empty file lands in the catch too, because empty text is not valid JSON.
      return nlohmann::json::parse(ss.str()).template get<T>();
    } catch (const std::exception& ex) {
      engine::LogWarning("JSONManager: " + path + " is not a valid record: " + ex.what());
      return std::nullopt;
    }
  }

  // Written whole through a temporary file, so a crash never leaves half a file.
  template <typename T>
  static bool SaveJSONToFile(const std::string& path, const T& data, bool prettyPrint) {
    nlohmann::json j = data;
    std::string text = prettyPrint ? j.dump(4) : j.dump();
    // WriteAtomic returns a value only on failure, holding the reason.
    if (auto err = engine::Files::WriteAtomic(path, text)) {
      engine::LogError("JSONManager: could not write " + path + ": " + *err);
      return false;
    }
    return true;
  }

  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
};
