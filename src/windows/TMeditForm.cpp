#include "windows/TMeditForm.h"

#include "savegame/SavegameContext.h"
#include "editors/EditorRanges.h"
#include "platform/Controls.h"
#include "platform/EditorControls.h"
#include "platform/ErrorBoundary.h"
#include "platform/GameText.h"
#include "platform/WriteGuard.h"
#include "platform/IndexLists.h"
#include "platform/Messages.h"
#include "platform/NameList.h"
#include "platform/Pictures.h"
#include "platform/SpinEdit.h"
#include "savegame/IndexFiles.h"
#include "savegame/ManagerLayout.h"
#include "savegame/TeamLayout.h"

#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

TMeditForm* MeditForm = nullptr;

namespace {

using fb::platform::placed;

/// The label the manager schema gives @p field.
QString fieldLabel(const fb::Field& field) { return fb::platform::fieldLabel(fb::manager::schemaFields, field.name); }

/// A spin edit with the range the editors' table gives @p field; it joins
/// @p fieldEdits, which Load and Save go through.
fb::platform::SpinEdit* tableSpinEdit(std::vector<std::pair<fb::platform::SpinEdit*, fb::Field>>& fieldEdits,
                                      QWidget* parent, const char* name, const fb::Field& field, int x, int y) {
  const fb::ValueRange range = fb::controlRange(fb::editor_ranges::manager, field.name).value();
  auto* edit = fb::platform::rangedSpinEdit(parent, name, range);
  edit->setGeometry(x, y, 49, 24);
  fieldEdits.emplace_back(edit, field);
  return edit;
}

constexpr int comboWidth = 145;
constexpr int comboHeight = 21;
constexpr int labelHeight = 15;
constexpr int entryHeight = 15;

/// Gives every entry of a drop-down list the same height.
class EntryHeightDelegate final : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(entryHeight);
    return size;
  }
};

/// The speed buttons' 16 × 16 picture: a red prohibition sign (circle and
/// diagonal bar) over a black exclamation mark, on a transparent ground.
fb::platform::DrawPicture prohibitionSign(const QColor& sign, const QColor& mark) {
  return [sign, mark](QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(7, 3, 2, 7), mark);
    painter.fillRect(QRectF(7, 11, 2, 2), mark);
    painter.setPen(QPen(sign, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(2, 2, 12, 12));
    painter.drawLine(QPointF(4, 4), QPointF(12, 12));
  };
}

QIcon prohibitionIcon() {
  QIcon icon;
  fb::platform::addDrawnPixmaps(icon, QSize(16, 16), prohibitionSign(QColor(255, 0, 0), Qt::black), QIcon::Normal);
  fb::platform::addDrawnPixmaps(icon, QSize(16, 16), prohibitionSign(QColor(128, 128, 128), QColor(128, 128, 128)),
                                QIcon::Disabled);
  return icon;
}

/// A caption just above the control at @p x, @p controlY.
QLabel* captionAbove(QWidget* parent, const QString& text, int x, int controlY) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(x, controlY - labelHeight - 1, 120, labelHeight);
  return label;
}

/// A drop-down list of the window: its place, and entries 15 pixels high.
template <class List>
List* placeList(List* list, const char* name, int x, int y) {
  placed(list, name, QRect(x, y, comboWidth, comboHeight));
  list->setItemDelegate(new EntryHeightDelegate(list));
  return list;
}

fb::platform::NameComboBox* teamList(QWidget* parent, const char* name, int x, int y, bool sorted) {
  auto* list = placeList(new fb::platform::NameComboBox(parent), name, x, y);
  list->setSorted(sorted);
  return list;
}

QComboBox* valueList(QWidget* parent, const char* name, int x, int y, std::span<const std::string_view> texts) {
  auto* list = placeList(fb::platform::valueList(parent, name, texts, fb::platform::ListEditing::None), name, x, y);
  list->setCurrentIndex(-1);
  return list;
}

/// The team number a team field holds.
std::uint16_t teamNumber(const std::optional<std::int64_t>& value) { return static_cast<std::uint16_t>(*value); }

/// Selects the entry that carries team @p team; with none (0xFFFF), or no
/// such entry, nothing is selected.
void selectTeam(fb::platform::NameList& list, std::uint16_t team) {
  list.selectRecordNumber(team == fb::team::none ? std::nullopt : std::optional(team));
}

/// The team number of the selected entry, −1 for none.
int selectedTeam(const fb::platform::NameList& list) {
  const auto team = list.selectedRecordNumber();
  return team ? *team : -1;
}

}  // namespace

TMeditForm::TMeditForm(QWidget* parent) : fb::platform::Form(parent) {
  setObjectName(QStringLiteral("MeditForm"));
  setCaption(QStringLiteral("UBRA ManagerEditor"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setClientSize(480, 365);
  QFont windowFont(QStringLiteral("Times New Roman"));
  windowFont.setPixelSize(13);
  setFont(windowFont);

  // The bevel first, so every control lies above it.
  Bevel1 = placed(new QFrame(this), "Bevel1", QRect(16, 136, 449, 217));
  Bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);

  lbl_title = placed(new QLabel(QStringLiteral("ManagerEditor"), this), "lbl_title", QRect(16, 48, 185, 33));
  lbl_title->setFont(fb::platform::titleFont(27));

  lbx_manager = placed(new fb::platform::NameListBox(this), "lbx_manager", QRect(208, 8, 153, 113));
  lbx_manager->setSorted(true);
  btn_load = placed(new QPushButton(QStringLiteral("Load"), this), "btn_load", QRect(376, 40, 89, 33));
  btn_save = placed(new QPushButton(QStringLiteral("Save"), this), "btn_save", QRect(376, 88, 89, 33));

  const QIcon prohibition = prohibitionIcon();
  cbx_team = teamList(this, "cbx_team", 64, 168, true);
  captionAbove(this, fieldLabel(fb::manager::club), 64, 168);
  sbt_club = placed(new QToolButton(this), "sbt_club", QRect(216, 168, 25, 25));
  cbx_national = teamList(this, "cbx_national", 64, 216, true);
  captionAbove(this, fieldLabel(fb::manager::nationalTeam), 64, 216);
  sbt_national = placed(new QToolButton(this), "sbt_national", QRect(216, 216, 25, 25));
  for (QToolButton* button : {sbt_club, sbt_national}) {
    button->setIcon(prohibition);
    button->setIconSize(QSize(16, 16));
  }
  cbx_nation = teamList(this, "cbx_nation", 64, 264, false);
  captionAbove(this, fieldLabel(fb::manager::nationality), 64, 264);

  se_years = tableSpinEdit(fieldEdits_, this, "se_years", fb::manager::yearsAsManager, 64, 311);
  captionAbove(this, fieldLabel(fb::manager::yearsAsManager), 64, 311);

  cbx_form = valueList(this, "cbx_form", 272, 168, fb::team::FormationList);
  captionAbove(this, fieldLabel(fb::manager::formation), 272, 168);
  cbx_style = valueList(this, "cbx_style", 272, 216, fb::team::StyleList);
  captionAbove(this, fieldLabel(fb::manager::style), 272, 216);
  se_repu = tableSpinEdit(fieldEdits_, this, "se_repu", fb::manager::reputation, 272, 264);
  captionAbove(this, fieldLabel(fb::manager::reputation), 272, 264);

  fb::platform::connectClick(btn_load, this, &TMeditForm::btn_loadClick);
  fb::platform::connectClick(btn_save, this, &TMeditForm::btn_saveClick);
  fb::platform::connectClick(sbt_club, this, &TMeditForm::sbt_clubClick);
  fb::platform::connectClick(sbt_national, this, &TMeditForm::sbt_nationalClick);
}

void TMeditForm::showEvent(QShowEvent* event) {
  fb::platform::Form::showEvent(event);
  if (!event->spontaneous()) fb::platform::runGuarded([this] { FormShow(); });
}

fb::ManagerFiles TMeditForm::files() const {
  const fb::SavegameContext& context = fb::savegameContext();
  return {context.managerDataPath, context.managerIndexPath, context.teamDataPath, context.teamIndexPath, release_};
}

std::uint16_t TMeditForm::selectedManager() const {
  const auto manager = lbx_manager->selectedRecordNumber();
  if (!manager) throw std::out_of_range("List index out of bounds");
  return *manager;
}

void TMeditForm::FormShow() {
  const fb::SavegameContext& context = fb::savegameContext();
  release_ = context.release();
  teamManagerOffset = fb::team::teamManagerOffset(release_);
  // The index files may have been built anew for another slot since the last
  // Load, so the remembered teams may mean nothing now: Save waits for a Load.
  loadedManager_.reset();
  fb::platform::fillFromIndex(*lbx_manager, context.managerIndexPath, fb::IndexKind::Manager);
  fb::platform::fillFromIndex(*cbx_nation, context.teamIndexPath, fb::IndexKind::Team,
                              fb::platform::IndexFilter::Nations);
  fb::platform::fillFromIndex(*cbx_team, *cbx_national, context.teamIndexPath, fb::IndexKind::Team);
}

void TMeditForm::btn_loadClick() {
  const std::uint16_t manager = selectedManager();
  loadedManager_.reset();
  loadedBlock_.reset();
  const fb::ManagerFiles managerFiles = files();
  const std::uint32_t position = fb::checkedMfpos(managerFiles, manager, fb::Guarding::Read);
  fb::LoadedBlock block = fb::readManagerBlock(managerFiles.managerDataPath, release_, manager, position);
  const fb::ManagerEditValues values = fb::loadManager(managerFiles, manager);
  cbx_nation->selectRecordNumber(teamNumber(values[fb::manager::nationality]));
  selectTeam(*cbx_team, teamNumber(values[fb::manager::club]));
  oldClub = selectedTeam(*cbx_team);
  selectTeam(*cbx_national, teamNumber(values[fb::manager::nationalTeam]));
  oldNational = selectedTeam(*cbx_national);
  for (const auto& [edit, field] : fieldEdits_) edit->setValue(static_cast<int>(*values[field]));
  fb::platform::showListPosition(*cbx_form, static_cast<int>(*values[fb::manager::formation]));
  fb::platform::showListPosition(*cbx_style, static_cast<int>(*values[fb::manager::style]));
  loadedManager_ = manager;
  loadedBlock_ = std::move(block);
}

fb::TeamChoice TMeditForm::choiceOf(const fb::platform::NameComboBox& list, int remembered) const {
  // Team numbers stand in for list positions: two teams may share a name,
  // and a position means another team once the list is built anew.
  const int selected = selectedTeam(list);
  fb::TeamChoice choice;
  choice.selectedPosition = selected;
  if (selected >= 0) choice.selectedTeam = static_cast<std::uint16_t>(selected);
  choice.rememberedPosition = remembered;
  if (remembered >= 0) choice.rememberedTeam = static_cast<std::uint16_t>(remembered);
  return choice;
}

void TMeditForm::btn_saveClick() {
  const std::uint16_t manager = selectedManager();
  fb::ManagerEdits edits;
  if (const auto nation = cbx_nation->selectedRecordNumber()) edits.values[fb::manager::nationality] = *nation;
  edits.club = choiceOf(*cbx_team, oldClub);
  edits.nationalTeam = choiceOf(*cbx_national, oldNational);
  for (const auto& [edit, field] : fieldEdits_) edits.values[field] = edit->value();
  if (const auto formation = fb::platform::shownListPosition(*cbx_form))
    edits.values[fb::manager::formation] = *formation;
  if (const auto style = fb::platform::shownListPosition(*cbx_style)) edits.values[fb::manager::style] = *style;
  const fb::ManagerFiles managerFiles = files();
  // A record the index no longer names is refused before anything is asked;
  // the question comes before the write begins: no box while the slot is locked.
  if (!fb::platform::showingRefusal([&] { fb::checkedMfpos(managerFiles, manager); })) return;
  if (loadedManager_ == manager && fb::changedSinceLoad(managerFiles.managerDataPath, loadedBlock_, manager) &&
      !fb::platform::askYesNo(QString::fromStdString(fb::overwriteQuestion("manager"))))
    return;
  // A Save that fails half-way leaves the files unlike the controls; a second
  // Save from the same remembered choices could then move a link twice.
  const auto loaded = std::exchange(loadedManager_, std::nullopt);
  bool saved = false;
  // No message box while the slot is locked and a link half moved: the
  // messages are kept, in order, and shown once the write has returned.
  QStringList said;
  const bool ran = fb::platform::guardedWrite(
      fb::savegameContext(), {managerFiles.managerDataPath, managerFiles.teamDataPath},
      "Manager editor: Save " + lbx_manager->text(lbx_manager->selectedRow()).trimmed().toStdString(), [&] {
        saved = fb::saveManager(managerFiles, manager, loaded, edits,
                                [&said](const std::string& text) { said.append(QString::fromStdString(text)); });
      });
  if (ran) {
    for (const QString& text : said) fb::platform::showMessage(text);
  }
  if (!ran || !saved) {
    loadedManager_ = loaded;
    return;
  }
  btn_loadClick();
}

void TMeditForm::sbt_clubClick() { cbx_team->selectRow(-1); }

void TMeditForm::sbt_nationalClick() { cbx_national->selectRow(-1); }
