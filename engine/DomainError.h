// An error the application shows the user: a domain, a code within it and a
// sentence to show (`what()`).
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace zarvik {

class DomainError : public std::runtime_error {
 public:
  DomainError(std::string domain, int code, const std::string& localizedDescription)
      : std::runtime_error(localizedDescription), domain_(std::move(domain)), code_(code) {}

  const std::string& domain() const { return domain_; }
  int code() const { return code_; }
  std::string localizedDescription() const { return what(); }

 private:
  std::string domain_;
  int code_;
};

}  // namespace zarvik
