// A pointer watch that tests drive: `click` stands for a click or wheel
// turn over another application's window. Tokens may outlive it.
#pragma once

#include <map>
#include <memory>

#include "../Desktop.h"

namespace zarvik::platform {

class FakePointerWatch final : public PointerWatch {
 public:
  bool refuse = false;  // a session that cannot watch
  std::unique_ptr<Token> watch(std::function<void()> handler) override {
    if (refuse) return nullptr;
    struct Held final : Token {
      std::weak_ptr<Handlers> handlers;
      int id = 0;
      ~Held() override {
        if (auto h = handlers.lock()) h->erase(id);
      }
    };
    auto token = std::make_unique<Held>();
    token->handlers = handlers_;
    token->id = ++serial_;
    (*handlers_)[token->id] = std::move(handler);
    return token;
  }
  bool held() const { return !handlers_->empty(); }
  void click() {
    auto copy = *handlers_;
    for (auto& [id, handler] : copy) handler();
  }

 private:
  using Handlers = std::map<int, std::function<void()>>;
  std::shared_ptr<Handlers> handlers_ = std::make_shared<Handlers>();
  int serial_ = 0;
};

}  // namespace zarvik::platform
