#pragma once

// Switches the host's "transform children" setting off for as long as the
// object lives. The core places animated objects one by one, children
// included; if the host also carried the children along with their parent,
// they would be moved twice. Only the switch that found the setting on puts
// it back, so nested switches leave it as the outermost one found it.

#include <COrvexApp.h>
#include <COrvexAppSettings.h>

class CMarloGeneralSettingsTempSwitch {
 public:
  CMarloGeneralSettingsTempSwitch()
      : m_wasOn(OrvexApp().AppSettings().GeneralSettings().m_transform_children) {
    if (!m_wasOn) return;
    COrvexGeneralSettings settings = OrvexApp().AppSettings().GeneralSettings();
    settings.m_transform_children = false;
    OrvexApp().AppSettings().GeneralSettings() = settings;
  }

  ~CMarloGeneralSettingsTempSwitch() {
    if (!m_wasOn) return;
    COrvexGeneralSettings settings = OrvexApp().AppSettings().GeneralSettings();
    settings.m_transform_children = true;
    OrvexApp().AppSettings().GeneralSettings() = settings;
  }

  CMarloGeneralSettingsTempSwitch(const CMarloGeneralSettingsTempSwitch&) = delete;
  CMarloGeneralSettingsTempSwitch& operator=(const CMarloGeneralSettingsTempSwitch&) = delete;

 private:
  // The setting was on when the switch was made.
  const bool m_wasOn;
};
