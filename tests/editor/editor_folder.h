#pragma once
// The editor's window tests over a fresh program folder under HOME: its files written and read
// back there, and the editor closed after each test with its edits dropped, so that closing it
// asks nothing and the next test starts from the files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/shared_state.h"
#include "editor/colour_blender.h"
#include "editor/emotion_macro_editor.h"

namespace quilm::test {

class EditorFolderTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseEditor(); }

  // Shared state reset, and the folder `name` under HOME, emptied, as the program's folder.
  void UseFolder(const char* name) {
    ResetSharedState();
    dir_ = std::filesystem::path(std::getenv("HOME")) / name;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    TheSession().AppDir = dir_.string() + "/";
  }
  // The editor, when open, unloaded with its edits dropped; the blender unloaded.
  static void CloseEditor() {
    if (DATEdWindow* ed = DATEd().IfLoaded()) {
      ed->EmoMod = ed->MacMod = 0;
      DATEd().Unload();
    }
    CB().Unload();
  }
  void Write(const char* name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Read(const char* name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static std::vector<std::string> Items(const ListBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.ListCount(); ++i) items.push_back(list.List(i));
    return items;
  }

  std::filesystem::path dir_;
};

}  // namespace quilm::test
