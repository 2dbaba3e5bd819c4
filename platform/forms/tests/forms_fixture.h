// A fresh application object and a recording dialog provider for every test.
#pragma once

#include "platform/forms/application.h"
#include "platform/forms/recording_dialogs.h"

#include <gtest/gtest.h>

#include <memory>

class FormsTest : public ::testing::Test {
protected:
  void SetUp() override {
    app_ = std::make_unique<TApplication>();
    Application->Initialize();
    Application->SetTitle("FormsTest");
    scope_ = std::make_unique<TDialogProviderScope>(dialogs);
  }
  void TearDown() override {
    app_.reset();
    scope_.reset();
  }
  // Lets deferred work (paints, queued calls) run, as the event loop would.
  static void Pump() {
    for (int i = 0; i < 3; ++i)
      Application->ProcessMessages();
  }

  TRecordingDialogs dialogs;

private:
  std::unique_ptr<TApplication> app_;
  std::unique_ptr<TDialogProviderScope> scope_;
};
