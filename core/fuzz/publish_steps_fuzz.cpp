// libFuzzer harness: every publishing operation, started from a fuzzed input and fed
// fuzzed answers (and stages the page might hand back wrong), ends without a crash or a
// sanitizer report, and no finished result shows the connection's password.
#include <string>

#include "edge/publish_records.hpp"
#include "fuzz_input.hpp"
#include "quillora/publish/publish.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillora;
  if (size < 3) return 0;
  const auto targets = publish::targets();
  std::vector<const publish::Operation*> operations;
  for (const publish::Target* target : targets) {
    for (const publish::Operation& operation : target->operations) operations.push_back(&operation);
  }
  const publish::Operation* operation = operations[data[0] % operations.size()];
  const int status = 100 + data[1] % 500;
  const std::u16string text = fuzz_text(data + 2, size - 2);
  // The fuzzed text is the request's fields and the answers' bodies alike.
  std::u16string input_json =
      u"{\"operation\":\"" + std::u16string(operation->name) +
      u"\",\"connection\":{\"siteUrl\":\"example.com\",\"username\":\"admin\","
      u"\"applicationPassword\":\"secretpassword1\",\"shopDomain\":\"shop\",\"accessToken\":"
      u"\"secrettoken123\",\"blogId\":\"7\",\"webhookUrl\":\"https://h.example/x\"},\"request\":";
  const bool as_request = data[1] & 1;
  input_json += as_request && json::Document::parse(text) ? text : u"{\"postId\":1,\"title\":\"t\",\"content\":\"c\"}";
  input_json += u"}";
  auto input = edge::operation_input_from_json(input_json);
  if (!input) return 0;
  publish::Step step = publish::start_operation(*input);
  for (int round = 0; round < 6 && step.kind == publish::Step::Kind::kSend; ++round) {
    publish::Reply reply;
    reply.answered = round != 5;
    reply.status = round % 2 ? 200 : status;
    reply.body = text;
    reply.failure = u"failed";
    reply.headers = {{u"X-WP-TotalPages", text.substr(0, 3)}};
    step = publish::continue_operation(*input, step.stage, reply);
    if (step.uploaded) input->uploads.push_back(*step.uploaded);
  }
  // A stage that no step of this operation sent.
  (void)publish::continue_operation(*input, text.substr(0, 40), {});
  // Each target hides its own secrets (a webhook's are parts of its address).
  const std::string_view secret = input->target->platform == u"wordpress" ? "secretpassword1"
                                  : input->target->platform == u"haravan" ? "secrettoken123"
                                                                          : "";
  if (step.kind == publish::Step::Kind::kDone && !secret.empty()) {
    for (const auto& param : step.result.message.params) {
      if (param.value.find(secret) != std::string::npos) __builtin_trap();
    }
  }
  return 0;
}
