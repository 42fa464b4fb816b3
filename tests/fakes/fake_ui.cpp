#include "fakes/fake_ui.h"

#include <algorithm>

namespace prereq::fake {

FakeDialog::FakeDialog(const DialogLayout& layout, WindowHandle owner, DialogProcedure& procedure,
                       FakeUserInterface& ui)
    : window{0, 0, layout.width, layout.height},
      layout_(layout),
      owner_(owner),
      procedure_(procedure),
      ui_(ui) {
  for (const auto& [id, rect] : layout.items) items[id].rect = rect;
}

FakeDialog::Item* FakeDialog::Find(uint32_t id) {
  auto it = items.find(id);
  return it == items.end() ? nullptr : &it->second;
}

void FakeDialog::Type(uint32_t id, TextView text) {
  if (Item* item = Find(id)) item->text = Text(text);
}

void FakeDialog::Check(uint32_t id, bool on) {
  if (Item* item = Find(id)) item->checked = on;
}

void FakeDialog::Click(uint32_t id) {
  if (!ended) procedure_.OnCommand(*this, id, win::kBnClicked);
}

void FakeDialog::SizeTo(int32_t width, int32_t height, SizeKind kind) {
  window.right = window.left + width;
  window.bottom = window.top + height;
  if (!ended) procedure_.OnSize(*this, kind);
}

void FakeDialog::Resize(int32_t width, int32_t height) {
  SizeTo(std::max(width, minTrackWidth), std::max(height, minTrackHeight), SizeKind::Restored);
}

void FakeDialog::Maximize() {
  window = ui_.workArea;
  SizeTo(window.Width(), window.Height(), SizeKind::Maximized);
}

void FakeDialog::Minimize() {
  // A minimised window has an empty client area.
  SizeTo(layout_.frameWidth, layout_.frameHeight, SizeKind::Minimized);
}

void FakeDialog::SetItemText(uint32_t id, TextView text) {
  if (Item* item = Find(id)) item->text = Text(text);
}

bool FakeDialog::GetItemText(uint32_t id, Text* text) {
  const Item* item = Find(id);
  if (item == nullptr) {
    text->clear();
    return false;
  }
  if (item->unreadable) {
    *text = item->text.substr(0, item->text.size() / 2);
    return false;
  }
  *text = item->text;
  return true;
}

bool FakeDialog::IsItemChecked(uint32_t id) {
  const Item* item = Find(id);
  return item != nullptr && item->checked;
}

Rect FakeDialog::ItemRect(uint32_t id) {
  const Item* item = Find(id);
  return item == nullptr ? Rect() : item->rect;
}

void FakeDialog::MoveItem(uint32_t id, const Rect& rect) {
  if (Item* item = Find(id)) item->rect = rect;
}

void FakeDialog::ShowItem(uint32_t id, bool visible) {
  if (Item* item = Find(id)) item->visible = visible;
}

Rect FakeDialog::ClientRect() {
  return {0, 0, std::max(0, window.Width() - layout_.frameWidth),
          std::max(0, window.Height() - layout_.frameHeight)};
}

void FakeDialog::MoveTo(int32_t left, int32_t top) {
  window = {left, top, left + window.Width(), top + window.Height()};
}

void FakeDialog::SetMinimumTrackSize(int32_t width, int32_t height) {
  minTrackWidth = width;
  minTrackHeight = height;
}

void FakeDialog::AddSizeGrip(uint32_t id) {
  const Rect client = ClientRect();
  items[id].rect = {client.right - kSizeGripPixels, client.bottom - kSizeGripPixels, client.right,
                    client.bottom};
}

void FakeDialog::End(int32_t code) {
  if (ended) return;
  ended = true;
  endCode = code;
}

int32_t FakeUserInterface::RunModalDialog(uint32_t dialogId, WindowHandle owner,
                                          DialogProcedure& procedure) {
  auto layout = layouts_.find(dialogId);
  if (layout == layouts_.end()) return -1;
  shown.push_back({dialogId, owner});
  last = std::make_unique<FakeDialog>(layout->second, owner, procedure, *this);
  procedure.OnInit(*last);
  if (user && !last->ended) user(*last);
  return last->ended ? last->endCode : kDialogLeftOpen;
}

bool FakeUserInterface::VisibleWindowRect(WindowHandle window, Rect* rect) {
  auto it = visibleWindows.find(window);
  if (window == 0 || it == visibleWindows.end()) return false;
  *rect = it->second;
  return true;
}

}  // namespace prereq::fake
