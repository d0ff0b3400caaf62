// The four desktop and browser integration switches, applied whenever the options set or save them.
#pragma once

#include <string>
#include <vector>

namespace tw {

class IIntegrationRegistrar {
public:
  virtual ~IIntegrationRegistrar() = default;
  virtual void ApplyBrowserIntegration(bool on) = 0;
  virtual void ApplyAssociateVXC(bool on) = 0;
  virtual void ApplyAssociateACC(bool on) = 0;
  virtual void ApplyShellExtension(bool on) = 0;
};

// The stand-in until the desktop registration is built: registers nothing and keeps each call as
// "<operation>(<0 or 1>)" in order, so that the switches can be followed.
class StandInIntegrationRegistrar : public IIntegrationRegistrar {
public:
  void ApplyBrowserIntegration(bool on) override { Record("ApplyBrowserIntegration", on); }
  void ApplyAssociateVXC(bool on) override { Record("ApplyAssociateVXC", on); }
  void ApplyAssociateACC(bool on) override { Record("ApplyAssociateACC", on); }
  void ApplyShellExtension(bool on) override { Record("ApplyShellExtension", on); }

  std::vector<std::string> Calls;

private:
  void Record(const char* name, bool on) {
    Calls.push_back(std::string(name) + (on ? "(1)" : "(0)"));
  }
};

} // namespace tw
