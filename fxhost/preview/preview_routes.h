// What fxhost preview's server answers, as plain functions over plain requests: the page and its
// files, the description of each plugin of the chain, the frame (waiting for a newer one), the
// input as it is, the preset of the current settings; and the changes, each to one plugin of the
// chain ("plugin": its place from 0, the first when not given): settings as --set takes them,
// resets, an uploaded preset; and the frame on the timeline. Every request passes the guard
// first; request threads touch only the mailbox, the board and the input, never GL or the plugin.
#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

#include "fxhost/ffgl/plugin_description.h"
#include "fxhost/preview/frame_board.h"
#include "fxhost/preview/page_layout.h"
#include "fxhost/preview/preview_input.h"
#include "fxhost/preview/preview_request.h"
#include "fxhost/preview/request_guard.h"
#include "fxhost/preview/settings_mailbox.h"

namespace fxhost {

// How long a request waits for a frame before it answers that none came (204) or none is ready (503).
constexpr std::chrono::milliseconds kFrameWait{10000};
// The largest preset "Load preset" takes, and so the largest "Save preset" gives: a saved preset
// always loads back.
constexpr size_t kPresetBytes = 4 * 1024 * 1024;

struct PreviewContext {
  RequestGuard guard;
  std::vector<const PluginDescription*> chain;  // in the chain's order
  const PreviewInput* input = nullptr;
  PageFacts page;
  SettingsMailbox* mailbox = nullptr;
  FrameBoard* board = nullptr;
  std::chrono::milliseconds frameWait = kFrameWait;
};

// Before the body is read: false, with the answer in *refusal, when the guard refuses the request
// or no route takes it; else *bodyLimit is the most body bytes its route takes.
bool AdmitPreviewRequest(const PreviewRequest& request, const PreviewContext& context, size_t* bodyLimit,
                         PreviewResponse* refusal);

// The answer to a request with its body, admitted or not.
PreviewResponse HandlePreviewRequest(const PreviewRequest& request, const PreviewContext& context);

// What every answer carries, the server's own refusals too: nothing cached, nothing sniffed, no
// address passed on, and the page's limits on what it loads.
PreviewResponse WithCommonHeaders(PreviewResponse response);

}  // namespace fxhost
