/*
 * Steps through the stages of one camera's pipeline. Changes arrive at refresh(), which has
 * make_stages() build the stages again only if they no longer match the camera and the world; that
 * ends in select(), which fills the words, the grids and the panel. While Play runs, playing_
 * holds back refreshing and closing, and play() sees to them once its command has ended. The panel
 * keeps bare pointers to set_ and overview_, so it is cleared before the stages are replaced.
 */
#include "widgets_05/commands/pipeline_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/stage_overview.h"
#include "graphic_05/world/stage_set.h"
#include "widgets_05/canvas/canvas_widget.h"
#include "widgets_05/commands/command_run.h"
#include "widgets_05/commands/matrix_grid.h"
#include "widgets_05/commands/stage_panel.h"
#include "widgets_05/commands/stage_pictures.h"
#include "widgets_05/commands/stage_words.h"
#include "widgets_05/kit/dialogs.h"
#include "widgets_05/kit/dispatcher.h"

namespace {

// The object name by which open() and drawing_modes_changed() find the window among the main
// window's children, so the constructor must set this same one.
constexpr const char* window_name = "pipeline_window";

QPushButton* button(QWidget* parent, const QString& text, const QString& tip) {
  auto* b = new QPushButton(text, parent);
  b->setToolTip(tip);
  return b;
}

// "S · T2 · Sh · Az · Ay · Ax · T1": the factors of a stage's composite, as it is written.
QString product_words(const pipeline_stages& stages, std::size_t index) {
  // Starts at stage 1 and puts each later factor on the left, since it is applied after the
  // earlier ones: T1 and then Ax read "Ax · T1". Stages without a factor add nothing, and with no
  // factor at all the product is the identity, "I".
  QStringList names;
  for (std::size_t k = 1; k <= index && k < stages.stages().size(); ++k)
    if (const viewing_factor* f = stages.stages()[k].factor)
      names.prepend(QString::fromStdString(f->name));
  return names.isEmpty() ? "I" : names.join(" · ");
}

}  // namespace

pipeline_window::pipeline_window(QWidget* main_window, cl_world& world, dialog_seam& dialogs)
    : QWidget(main_window, Qt::Window), world_(world), dialogs_(dialogs) {
  // Closing destroys the window, so a later open() finds none and builds another, which starts at
  // the first camera and stage.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(window_name);
  setWindowTitle("Pipeline");
  auto* columns = new QHBoxLayout(this);
  stage_list = new QListWidget(this);
  stage_list->setAccessibleName("Stages");
  stage_list->setToolTip(
      "The stages of the camera's pipeline, in order; the selected one is "
      "shown large");
  stage_list->setMaximumWidth(stage_list->fontMetrics().horizontalAdvance(QString(22, u'0')));
  columns->addWidget(stage_list);
  auto* middle = new QVBoxLayout;
  panel = new stage_panel(this);
  panel->setAccessibleName("Stage");
  middle->addWidget(panel, 1);
  middle->addWidget(build_buttons());
  columns->addLayout(middle, 1);
  columns->addWidget(build_side());
  // A row of -1 means that the list has no current row. The selected row needs no second showing,
  // and during Play the loop in play() alone decides which stage is shown.
  QObject::connect(stage_list, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && row != selected_ && !playing_) guarded([this, row] { select(row); });
  });
  // activated comes only from the user's choice, so the setCurrentIndex() in refresh() does not
  // lead back into choose().
  QObject::connect(chooser, &QComboBox::activated, this,
                   [this](int index) { guarded([this, index] { choose(index); }); });
  if (command_runner* runner = command_runner::of(main_window)) {
    runner->after_each_command(this, [this] { refresh(); });
    // Stop is left out of this list, as it has to work while a command runs; play() switches it on
    // and off itself.
    for (QWidget* control : std::initializer_list<QWidget*>{chooser, stage_list, previous_button,
                                                            next_button, play_button, save_button})
      runner->add_control(control);  // nothing else starts while a command runs
  } else {
    play_button->setEnabled(false);  // Play runs only as a command of the main window
  }
  // (the canvas widget has no meta-object of its own, so findChild cannot tell it apart)
  for (QWidget* child : main_window->findChildren<QWidget*>())
    if (dynamic_cast<canvas_widget*>(child) && !isAncestorOf(child))
      child->installEventFilter(this);
  list_cameras();
  // Leads through refresh() to the first stages, so every widget must exist by now.
  choose(0);
}

pipeline_window::~pipeline_window() = default;

QWidget* pipeline_window::build_side() {
  auto* side = new QWidget(this);
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(0, 0, 0, 0);
  chooser = new QComboBox(side);
  chooser->setAccessibleName("Camera");
  chooser->setToolTip("The camera whose pipeline the stages show");
  auto* camera_row = new QHBoxLayout;
  camera_row->addWidget(new QLabel("Camera", side));
  camera_row->addWidget(chooser, 1);
  column->addLayout(camera_row);
  details = new QLabel(side);
  details->setWordWrap(true);
  details->setAccessibleName("Stage details");
  details->setTextInteractionFlags(Qt::TextSelectableByMouse);
  factor_grid = new matrix_grid("Factor", side);
  composite_grid = new matrix_grid("Composite", side);
  for (QWidget* w : std::initializer_list<QWidget*>{details, factor_grid, composite_grid})
    column->addWidget(w);
  column->addStretch(1);
  // A fixed width makes long details wrap and keeps the column from changing the panel's size from
  // stage to stage.
  side->setFixedWidth(side->fontMetrics().horizontalAdvance(QString(44, u'0')));
  return side;
}

QWidget* pipeline_window::build_buttons() {
  auto* row = new QWidget(this);
  auto* buttons = new QHBoxLayout(row);
  buttons->setContentsMargins(0, 0, 0, 0);
  previous_button = button(row, "Previous", "Show the stage before this one (Page Up)");
  next_button = button(row, "Next", "Show the stage after this one (Page Down)");
  play_button = button(row, "Play",
                       "Move every point from stage to stage to the last, 30 frames a stage "
                       "(Escape or Stop ends it)");
  stop_button = button(row, "Stop", "End Play after its current frame (Escape)");
  stop_button->setEnabled(false);
  save_button =
      button(row, "Save Picture...", "Write the selected stage to a PNG, SVG or PDF file (Ctrl+S)");
  for (QPushButton* b : {previous_button, next_button, play_button, stop_button, save_button})
    buttons->addWidget(b);
  buttons->addStretch(1);
  connect_guarded(previous_button, &QPushButton::clicked, this, &pipeline_window::previous);
  connect_guarded(next_button, &QPushButton::clicked, this, &pipeline_window::next);
  connect_guarded(play_button, &QPushButton::clicked, this, &pipeline_window::play);
  connect_guarded(save_button, &QPushButton::clicked, this, &pipeline_window::save_picture);
  // Stop speaks to the runner and not to play(), whose loop ends when pause_between_steps()
  // returns false.
  QObject::connect(stop_button, &QPushButton::clicked, this, [this] {
    if (command_runner* runner = command_runner::of(parentWidget())) runner->stop();
  });
  // A shortcut reaches its method without passing through the button, so a disabled button would
  // not hold it back; hence the test of busy() at each press.
  const auto shortcut = [this](const QKeySequence& keys, void (pipeline_window::*method)()) {
    auto* s = new QShortcut(keys, this);
    QObject::connect(s, &QShortcut::activated, this, [this, method] {
      if (!busy()) guarded([this, method] { (this->*method)(); });
    });
  };
  shortcut(QKeySequence(Qt::Key_PageUp), &pipeline_window::previous);
  shortcut(QKeySequence(Qt::Key_PageDown), &pipeline_window::next);
  shortcut(QKeySequence::Save, &pipeline_window::save_picture);
  return row;
}

pipeline_window* pipeline_window::open(QWidget* main_window, cl_world& world,
                                       dialog_seam& dialogs) {
  auto* window = main_window->findChild<pipeline_window*>(window_name, Qt::FindDirectChildrenOnly);
  // Only a new window is sized and placed. One that is already open keeps its place, its camera
  // and its stage, and is merely raised.
  if (!window) {
    window = new pipeline_window(main_window, world, dialogs);
    window->adjustSize();
    const QRect frame = main_window->window()->frameGeometry();
    const QRect screen = main_window->window()->screen()->availableGeometry();
    // beside the main window, on the right if it fits, else on the left, else as far right
    // as the screen allows
    QPoint place(frame.right() + 1, frame.top());
    // On a screen 1920 wide, with the main window from 200 to 1199 and this one 900 wide, the
    // right side would need 1200 + 900 = 2100 and the left would start at -700, so x becomes 1920
    // - 900 = 1020. Only x changes; the top stays level with the main window's.
    if (!screen.contains(QRect(place, window->size())))
      place.setX(frame.left() - window->width() >= screen.left()
                     ? frame.left() - window->width()
                     : std::max(screen.left(), screen.right() + 1 - window->width()));
    window->move(place);
  }
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

void pipeline_window::drawing_modes_changed(QWidget* main_window) {
  if (auto* window =
          main_window->findChild<pipeline_window*>(window_name, Qt::FindDirectChildrenOnly))
    window->refresh();
}

// Without a runner only Play itself counts as busy.
bool pipeline_window::busy() const {
  const command_runner* runner = command_runner::of(parentWidget());
  return playing_ || (runner && runner->running());
}

void pipeline_window::list_cameras() {
  const int count = static_cast<int>(world_.cameras.size());
  // The items are made again only when their number changes, as clearing them loses the current
  // choice; a renamed camera just gets its new text below.
  if (chooser->count() != count) {
    chooser->clear();
    for (int i = 0; i < count; ++i) chooser->addItem({});
  }
  for (int i = 0; i < count; ++i)
    chooser->setItemText(i, QString("%1: %2").arg(i + 1).arg(
                                QString::fromStdString(world_.cameras[i]->camera_name)));
}

void pipeline_window::choose(int camera) {
  // Taken as it comes: refresh() brings it into range before a camera is looked up with it.
  chosen_ = camera;
  panel->clear();
  set_.reset();  // so that the stages are made anew
  refresh();
}

void pipeline_window::refresh() {
  // The loop in play() draws from set_ at every frame, so the stages must not be replaced under
  // it. However many requests come meanwhile, one refresh follows.
  if (playing_) {
    refresh_after_play_ = true;
    return;
  }
  // not at every step of a command: its end refreshes
  if (busy()) return;
  list_cameras();
  const int count = static_cast<int>(world_.cameras.size());
  // With no camera left there are no stages; select(), save_picture() and play() each test set_
  // for this.
  if (count == 0) {
    panel->clear();
    set_.reset();
    overview_.reset();
    return;
  }
  // Cameras may have gone since the choice was made: with index 4 chosen and three cameras left,
  // the last one, index 2, is shown.
  chosen_ = std::clamp(chosen_, 0, count - 1);
  chooser->setCurrentIndex(chosen_);
  const cl_camera& camera = *world_.cameras[static_cast<std::size_t>(chosen_)];
  // Stages that still match stay as they are, so a command that changed nothing here costs no
  // rebuilding and no new picture.
  if (set_ && set_->stages().shows(camera, world_)) return;
  make_stages();
}

void pipeline_window::make_stages() {
  const cl_camera& camera = *world_.cameras[static_cast<std::size_t>(chosen_)];
  panel->clear();  // it shows nothing of the old stages from here on
  // The overview was made from the stages in set_, so it goes before them and is made again after
  // them.
  overview_.reset();
  set_ = std::make_unique<stage_set>(camera, world_);
  overview_ = std::make_unique<stage_overview>(set_->stages());
  // Clearing and filling the list can move its current row, and that signal would call select()
  // before the list is complete.
  const QSignalBlocker quiet(stage_list);
  stage_list->clear();
  const auto& stages = set_->stages().stages();
  for (std::size_t k = 0; k < stages.size(); ++k)
    stage_list->addItem(QString("%1. %2").arg(k + 1).arg(QString::fromStdString(stages[k].title)));
  // The selected stage is kept by its number, cut to the new count: stage index 9 becomes 7 when
  // there are only eight stages.
  select(std::clamp(selected_, 0, static_cast<int>(stages.size()) - 1));
}

// Updates everything except the panel, so that play() can call it once for each stage and draw the
// frames itself. It needs a set_ and a stage within range, which both callers see to.
void pipeline_window::show_words(int stage) {
  const pipeline_stages& stages = set_->stages();
  const std::size_t k = static_cast<std::size_t>(stage);
  const pipeline_stage& s = stages.stages()[k];
  {
    const QSignalBlocker quiet(stage_list);
    stage_list->setCurrentRow(stage);
  }
  panel->setAccessibleDescription(stage_heading(stages, k));
  QString words = stage_details(stages, k);
  // The note belongs to the mapped stage alone; the line break goes in only when there are details
  // above it.
  if (s.kind == stage_kind::mapped && !set_->mapped().note.empty())
    words += (words.isEmpty() ? "" : "\n") + QString::fromStdString(set_->mapped().note);
  details->setText(words);
  if (s.factor)
    factor_grid->show_matrix(s.factor->m, "Factor: " + QString::fromStdString(s.factor->name));
  else
    factor_grid->show_matrix(std::nullopt, "Factor: none");
  composite_grid->show_matrix(s.composite, "Composite: " + product_words(stages, k));
}

void pipeline_window::select(int stage) {
  if (!set_) return;
  const int last = static_cast<int>(set_->stages().stages().size()) - 1;
  // previous() asks for -1 at the first stage and next() for one past the last; the clamp makes
  // both stay where they are.
  selected_ = std::clamp(stage, 0, last);
  show_words(selected_);
  panel->show_stage(set_.get(), overview_.get(), static_cast<std::size_t>(selected_));
}

void pipeline_window::previous() { select(selected_ - 1); }

void pipeline_window::next() { select(selected_ + 1); }

void pipeline_window::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
    close();  // while Play runs, the command's own Escape stops it first
  else
    QWidget::keyPressEvent(event);
}

// Closed while Play runs, the window goes once Play has stopped.
void pipeline_window::closeEvent(QCloseEvent* event) {
  if (!playing_) return QWidget::closeEvent(event);
  // An accepted close would delete the window while the loop in play() still uses its members. The
  // request is kept instead, and play() closes the window after its command.
  event->ignore();
  close_after_play_ = true;
  if (command_runner* runner = command_runner::of(parentWidget())) runner->stop();
}

// The canvas's size report moves the cameras' viewports: the mapped stage follows once the
// cameras have drawn at the new size.
bool pipeline_window::eventFilter(QObject* target, QEvent* event) {
  // A filter sees the event before its target does, so refreshing right here would still find the
  // old viewports. With this window as the timer's context, the call is dropped if the window goes
  // first.
  if (event->type() == QEvent::Resize)
    QTimer::singleShot(0, this, [this] { guarded([this] { refresh(); }); });
  return QWidget::eventFilter(target, event);
}

void pipeline_window::save_picture() {
  if (!set_) throw failure("no stage to save");
  if (!dialogs_.save_file) throw failure("no dialog to choose where to save the picture");
  const QString path =
      dialogs_.save_file(this, "Save Picture", QString(),
                         {"PNG picture (*.png)", "SVG drawing (*.svg)", "PDF document (*.pdf)"});
  // An empty path means that the dialog was cancelled, which is no failure.
  if (path.isEmpty()) return;
  // The picture takes the size of what the panel shows, so the file has the proportions seen in
  // the window.
  const QSize size = panel->picture_size();
  write_stage_picture(*set_, *overview_, static_cast<std::size_t>(selected_), size, path);
  // Reached only when the writing did not throw; it reads, for instance, "Saved picture
  // 'stage.png' (800 x 600)".
  tell_console_listener(console_stream::note, "Saved picture '" +
                                                  QFileInfo(path).fileName().toStdString() + "' (" +
                                                  std::to_string(size.width()) + " x " +
                                                  std::to_string(size.height()) + ")");
}

void pipeline_window::play() {
  command_runner* runner = command_runner::of(parentWidget());
  if (!set_ || !runner || busy()) return;
  const std::size_t last = set_->stages().stages().size() - 1;
  // With eight stages last is 7: from stage index 3 Play covers four steps, 4 * 30 = 120 frames or
  // four seconds, and from index 7 it starts over at 0.
  const std::size_t from = static_cast<std::size_t>(selected_) >= last ? 0 : selected_;
  if (from == last) return;  // one stage alone has nothing to move through
  const std::uint64_t total = (last - from) * frames_per_stage;
  const std::string name = set_->stages().camera().camera_name;
  // Holds its own copy of the name, so the message does not depend on the stages still being
  // there.
  const auto said = [name] { return "Played the stages of " + name; };
  run_command(this, {"Play Stages", "Playing the stages", said}, [&] {
    playing_ = true;
    stop_button->setEnabled(true);
    // Its destructor runs on every way out of the command, the early returns and exceptions
    // included, so playing_ cannot stay set and block refresh() and closing for good.
    struct ending {
      pipeline_window& w;
      ~ending() {
        w.playing_ = false;
        w.stop_button->setEnabled(false);
      }
    } end{*this};
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t done = 0;
    for (std::size_t stage = from + 1; stage <= last; ++stage) {
      selected_ = static_cast<int>(stage);
      show_words(selected_);
      // a factor acts on every point; the clipped and mapped stages show for as long
      const bool moving = set_->stages().stages()[stage].kind == stage_kind::factor;
      // A factor stage gets 29 frames on the way, frame 15 at t = 0.5, and a 30th showing the
      // stage itself. Other stages are set up at frame 1 only and then held.
      for (int frame = 1; frame <= frames_per_stage; ++frame) {
        if (moving && frame < frames_per_stage)
          panel->show_between(set_.get(), overview_.get(), stage, double(frame) / frames_per_stage);
        else if (moving || frame == 1)
          panel->show_stage(set_.get(), overview_.get(), stage);
        // Paints at once instead of waiting for the event loop. The widget is asked for at each
        // frame because the mapped stage is painted by another one.
        panel->painter_widget()->repaint();
        if (++done == total) return;
        // Each time is counted from the start and not from the frame before, so one slow frame
        // does not push back the rest: frame 45 is due at 1,500,000 microseconds.
        const auto next_frame =
            start + std::chrono::microseconds(done * 1000000 / frames_per_second);
        if (!runner->pause_between_steps(done, total, next_frame)) return;
      }
    }
  });
  // playing_ is false again, so closeEvent() now lets the close through. The window is on its way
  // out after that, so nothing more is selected or refreshed.
  if (close_after_play_) {
    close_after_play_ = false;
    close();
    return;
  }
  select(selected_);  // the stage reached, whole, also when Play stopped half-way to it
  if (refresh_after_play_) {
    refresh_after_play_ = false;
    refresh();
  }
}
