#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "platform/ui/form.h"

// A form's layout as data: what the form designer would store, applied when the form is made.

template <class Form>
using THandler = void (Form::*)(TObject *Sender);

enum TAlignment { taLeftJustify, taRightJustify };  // of a check box's caption, beside its box

template <class Form>
struct TControlLayout {
  std::variant<TButton * Form::*, TCheckBox * Form::*, TRadioButton * Form::*, TLabel * Form::*,
               TTuningNeedle * Form::*, TTuningTrace * Form::*, TStrumStrings * Form::*,
               TLevelMeter * Form::*>
      member;
  TBounds bounds;
  const char *caption;
  TFont font;
  std::optional<TColor> color = std::nullopt;  // background; the form's where unset
  TAlignment alignment = taRightJustify;
  int tab_order = -1;  // -1: takes no focus
  THandler<Form> on_click = nullptr;
};

template <class Form>
struct TMenuItemLayout {
  TMenuItem *Form::*member;
  const char *caption;  // "-" for a separator
  THandler<Form> on_click = nullptr;
  TShortCut shortcut = 0;
};

// A menu on the menu bar and its commands.
template <class Form>
struct TMenuLayout {
  TMenuItem *Form::*member;
  const char *caption;
  std::vector<TMenuItemLayout<Form>> items;
};

// A form whose controls grow with it from the layout's size, its least.
struct TGrowth {
  int opening_width, opening_height;  // where there is room
};

template <class Form>
struct TFormLayout {
  const char *caption;
  int width, height;  // the window's own size, menu bar included, frame excluded
  TColor color;
  TFont font;
  TMainMenu *Form::*menu = nullptr;  // none where unset
  std::vector<TMenuLayout<Form>> menus = {};
  std::vector<TControlLayout<Form>> controls;
  std::optional<TGrowth> growth = std::nullopt;  // a fixed size where unset
  THandler<Form> on_create = nullptr;            // once every control is made
};

// The layout stored for `Form`; the program defines one for each form class.
template <class Form>
const TFormLayout<Form> &StoredLayout();

namespace layout_detail {

template <class Form>
TNotifyEvent Bind(Form &form, THandler<Form> handler) {
  if (handler == nullptr) return nullptr;
  return [&form, handler](TObject *sender) { (form.*handler)(sender); };
}

template <class Form>
void AddMenus(Form &form, TMainMenu &bar, const std::vector<TMenuLayout<Form>> &menus) {
  for (const TMenuLayout<Form> &menu : menus) {
    TMenuItem *added_menu = form.*menu.member = bar.Add(menu.caption);
    for (const TMenuItemLayout<Form> &item : menu.items) {
      TMenuItem *added = form.*item.member = added_menu->Add(item.caption);
      added->OnClick = Bind(form, item.on_click);
      if (item.shortcut != 0) added->SetShortCut(item.shortcut);
    }
  }
}

template <class Form>
TControl *AddControl(Form &form, const TControlLayout<Form> &row) {
  const TControlStyle style{row.bounds, row.caption, row.font};
  if (auto member = std::get_if<TButton * Form::*>(&row.member)) {
    TButton *button = form.CreateButton(style);
    button->OnClick = Bind(form, row.on_click);
    return form.**member = button;
  }
  if (auto member = std::get_if<TCheckBox * Form::*>(&row.member)) {
    return form.**member = form.CreateCheckBox(style, row.alignment == taLeftJustify, row.color);
  }
  if (auto member = std::get_if<TRadioButton * Form::*>(&row.member)) {
    TRadioButton *radio_button = form.CreateRadioButton(style);
    radio_button->OnClick = Bind(form, row.on_click);
    return form.**member = radio_button;
  }
  if (auto member = std::get_if<TTuningNeedle * Form::*>(&row.member)) {
    return form.**member = form.CreateTuningNeedle(style);
  }
  if (auto member = std::get_if<TTuningTrace * Form::*>(&row.member)) {
    return form.**member = form.CreateTuningTrace(style);
  }
  if (auto member = std::get_if<TStrumStrings * Form::*>(&row.member)) {
    return form.**member = form.CreateStrumStrings(style);
  }
  if (auto member = std::get_if<TLevelMeter * Form::*>(&row.member)) {
    return form.**member = form.CreateLevelMeter(style);
  }
  return form.*std::get<TLabel * Form::*>(row.member) = form.CreateLabel(style);
}

}  // namespace layout_detail

template <class Form>
void ApplyLayout(Form &form, const TFormLayout<Form> &layout) {
  form.SetUp(layout.caption, layout.width, layout.height, layout.color, layout.font);
  if (layout.menu != nullptr) {
    form.*layout.menu = form.CreateMainMenu();
    layout_detail::AddMenus(form, *(form.*layout.menu), layout.menus);
  }
  std::vector<std::pair<int, TControl *>> focus_chain;
  for (const TControlLayout<Form> &row : layout.controls) {
    TControl *control = layout_detail::AddControl(form, row);
    if (row.tab_order >= 0) focus_chain.emplace_back(row.tab_order, control);
  }
  std::sort(focus_chain.begin(), focus_chain.end());
  std::vector<TControl *> order;
  for (const auto &[position, control] : focus_chain) order.push_back(control);
  form.SetTabOrder(order);
  if (layout.growth) {
    form.GrowWithWindow(layout.growth->opening_width, layout.growth->opening_height);
  }
  if (layout.on_create) (form.*layout.on_create)(&form);
}

// A form of class `Form` as its stored layout describes it.
template <class Form>
std::unique_ptr<Form> NewForm(TComponent *Owner) {
  auto form = std::make_unique<Form>(Owner);
  ApplyLayout(*form, StoredLayout<Form>());
  return form;
}
