/*
 * Builds the lesson menus of the word and sentence libraries and the menu that saves the current
 * word into the learner's own library. The lesson menus are read by a CatalogueLoader each and
 * filled in apply; opening a book or unit and clicking a lesson all arrive in chooseItem, which
 * collects the choice in the shell's selection and acts on it at the lesson. The user menu is read
 * directly in RebuildUserWordMenu and ends in saveWordTo in the same stepwise way.
 * Shell::MenusReady is true only when none of the three is being built.
 */
#include "shell/LessonMenus.h"

#include "base/Settings.h"
#include "shell/BookDatabase.h"
#include "shell/CatalogueMenu.h"
#include "shell/FullScreenWindow.h"
#include "shell/Modules.h"
#include "shell/Shell.h"
#include "storage/Catalogue.h"
#include "storage/CourseSchema.h"
#include "storage/DatabaseSet.h"
#include "storage/InstallSettings.h"
#include "storage/Schema.h"
#include "storage/SessionCursor.h"
#include "study/StudySettings.h"
#include "ui/Dialogs.h"

#include "base/Clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QThread>


namespace lb {

namespace {

constexpr auto WordBookOfUser = u"用户词库";
constexpr auto SentenceBookOfUser = u"用户句子";
// Also the mark by which placeInFullScreenMenu recognises the item it inserted earlier, so both
// uses must keep the same text.
const QString SelectLessonCaption = QStringLiteral("选择课程");
const QString SaveWordToCaption = QStringLiteral("保存单词到");

QString userBookName(StudyFrame::Library library) {
    return QString::fromUtf16(library == StudyFrame::Library::Word ? WordBookOfUser : SentenceBookOfUser);
}

QString caption(int position, const QString& name) { return QString::number(position + 1) + u'.' + name; }

// The row of the current frame's module, and where it keeps its lesson choice of the library (nullptr when
// it keeps none).
const LessonKeysAt* lessonKeysOfFrame(const StudyFrame* frame, StudyFrame::Library library) {
    const ModuleInfo* module = frame != nullptr ? moduleByFrameName(frame->componentName()) : nullptr;
    if (module == nullptr) {
        return nullptr;
    }
    // A module can have a row and still keep no choice for this library. Both cases give null, so
    // callers have one test, and a result that is not null also proves that the frame and its
    // module row exist.
    const LessonKeysAt& keys = lessonKeysOf(*module, library == StudyFrame::Library::Word);
    return keys.used() ? &keys : nullptr;
}

} // namespace

// One library's lesson menu with the loader that feeds it. The menu belongs to the menu parent,
// the loader to this state.
struct LessonMenus::MenuState {
    QMenu* menu = nullptr;
    std::unique_ptr<CatalogueLoader> loader;
};

LessonMenus::LessonMenus(Shell& shell, DatabaseSet& databases, FullScreenWindow* fullScreen, QWidget* menuParent)
    : m_shell(shell), m_databases(databases), m_fullScreen(fullScreen),
      m_fullScreenMenu(fullScreen != nullptr ? fullScreen->popupMenu() : nullptr), m_menuParent(menuParent),
      m_word(std::make_unique<MenuState>()), m_sentence(std::make_unique<MenuState>()),
      m_userWordMenu(new QMenu(menuParent)), m_userLibraryMenu(new QMenu(menuParent)) {
    m_word->menu = new QMenu(menuParent);
    m_word->menu->setObjectName(QStringLiteral("WordLibSelect_Menu"));
    m_sentence->menu = new QMenu(menuParent);
    m_sentence->menu->setObjectName(QStringLiteral("SentLibSelect_Menu"));
    // Nothing is read yet; the first load comes with rebuild. When the callback runs, the loader
    // has either finished or already begun the read asked for meanwhile, so updateMenusReady sees
    // the right state.
    for (StudyFrame::Library library : {StudyFrame::Library::Word, StudyFrame::Library::Sentence}) {
        state(library).loader = std::make_unique<CatalogueLoader>(m_databases, library, [this, library](MenuTree tree) {
            apply(library, std::move(tree));
            updateMenusReady();
        });
    }
    m_userLibraryMenu->setObjectName(QStringLiteral("UserWordLibSelect_Menu"));
    m_userWordMenu->setObjectName(QStringLiteral("UserWord_Menu"));
    QAction* manage = m_userWordMenu->addAction(QStringLiteral("用户单词管理"));
    m_userWordMenu->addSeparator();
    QAction* saveTo = m_userWordMenu->addMenu(m_userLibraryMenu);
    saveTo->setText(SaveWordToCaption);
    saveTo->setObjectName(QStringLiteral("SaveWordTo"));
    // Decided anew at each opening, because the frame on show may have changed. The item is
    // disabled for a module that saves words and stays enabled when no module is found.
    connect(m_userWordMenu, &QMenu::aboutToShow, this, [this, manage] {
        const ModuleInfo* module = moduleByFrameName(m_shell.currentFrameName());
        manage->setEnabled(module == nullptr || !module->savesWords);
    });
}

// A read still running hands its tree to apply here, so the shell, the databases and the menus
// must still exist at this point.
LessonMenus::~LessonMenus() { waitForRebuilds(); }

LessonMenus::MenuState& LessonMenus::state(StudyFrame::Library library) const {
    return library == StudyFrame::Library::Word ? *m_word : *m_sentence;
}

QMenu* LessonMenus::menu(StudyFrame::Library library) const { return state(library).menu; }

bool LessonMenus::isBuilding() const { return m_word->loader->isLoading() || m_sentence->loader->isLoading(); }

// One finished menu is not enough: with the word menu done and the sentence menu still loading the
// flag stays false.
void LessonMenus::updateMenusReady() { m_shell.MenusReady = !isBuilding() && !m_userMenuBuilding; }

// The flag falls at once, before the worker has done anything, so nobody takes the old menu for
// the new one. It rises again in updateMenusReady after the tree is applied.
void LessonMenus::rebuild(StudyFrame::Library library) {
    m_shell.MenusReady = false;
    state(library).loader->load();
}

void LessonMenus::waitForRebuilds() {
    for (MenuState* s : {m_word.get(), m_sentence.get()}) {
        if (s->loader) {
            s->loader->waitForLoads();
        }
    }
}

// Null has two causes: the frame's module keeps no choice for this library, or the frame itself
// has no lesson for it. The pointer leads into the frame, so it must not be kept after the frame
// is gone.
const StudyFrame::Lesson* LessonMenus::frameLesson(StudyFrame::Library library) const {
    StudyFrame* frame = m_shell.CurrentFrame.data();
    if (lessonKeysOfFrame(frame, library) == nullptr) {
        return nullptr;
    }
    return frame->currentLesson(library);
}

// Runs for each tree a loader hands over and replaces the whole menu. The QMenu object itself
// stays the same, so pointers to it remain valid.
void LessonMenus::apply(StudyFrame::Library library, MenuTree loaded) {
    auto tree = std::make_shared<const MenuTree>(std::move(loaded));
    QMenu* menu = state(library).menu;
    menu->clear();
    // clear removes the entries but not the submenus, which are children of the menu and would
    // pile up with each rebuild. Only the direct children are deleted; deeper ones go with their
    // parents. deleteLater spares a submenu that is still in the middle of an event.
    for (QMenu* old : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        old->deleteLater();
    }
    sayCatalogueProblem(*tree);
    if (tree->books.empty() && !tree->error.isEmpty()) {
        // Disabled, so it only tells why the menu is empty. With a partly readable catalogue the
        // books that were read are shown instead.
        menu->addAction(QStringLiteral("（课程目录无法读取）"))->setEnabled(false);
    }
    auto hooks = std::make_shared<CatalogueMenuHooks>();
    hooks->toolTips = true;
    hooks->current = [this, library]() -> std::optional<StudyFrame::Lesson> {
        const StudyFrame::Lesson* lesson = frameLesson(library);
        return lesson != nullptr ? std::optional(*lesson) : std::nullopt;
    };
    // Opening a submenu already counts as choosing its book or unit. Reopening one sets it again,
    // so the selection follows the learner back from a neighbouring book.
    hooks->opened = [this, library](int group, int position, const QString& name) {
        chooseItem(library, group, position, name);
    };
    // Only the lesson is passed on; its book and unit are already in the selection from the
    // submenus opened on the way to it.
    hooks->chosen = [this, library](const LessonChoice& choice) {
        chooseItem(library, 3, choice.lessonIdx, choice.lesson);
    };
    fillCatalogueMenu(*menu, tree, std::move(hooks), this);
    // Both libraries come through here, so the full-screen item opens the menu that was applied
    // last.
    placeInFullScreenMenu(menu);
    Q_EMIT rebuilt(library);
}

void LessonMenus::sayCatalogueProblem(const MenuTree& tree) {
    if (tree.error.isEmpty()) {
        m_catalogueProblemSaid = false; // readable again: a later problem is news
        return;
    }
    qWarning("the lesson menu could not read the whole catalogue: %s", qUtf8Printable(tree.error));
    if (m_catalogueProblemSaid) {
        return; // said once; every rebuild would find it again
    }
    m_catalogueProblemSaid = true;
    dialogs().warn(tree.books.empty()
                       ? QStringLiteral("课程目录（data\\m_Data.dat）无法读取，课程菜单是空的。请重新安装『灵鸟日语』软件。")
                       : QStringLiteral("课程目录有一部分无法读取，课程菜单中缺少一些课程。请重新安装『灵鸟日语』软件。"));
}

void LessonMenus::placeInFullScreenMenu(QMenu* menu) {
    if (!m_fullScreenMenu) {
        return;
    }
    // The menu starts as play, stop, line, line, return, and the item goes in front of the second
    // line, at position 3. On a later call the item found there is removed first and the list read
    // again, because the positions have shifted. Deleting the item does not delete the lesson menu
    // it opened.
    QList<QAction*> actions = m_fullScreenMenu->actions();
    if (actions.size() > 3 && actions[3]->text() == SelectLessonCaption) {
        QAction* old = actions[3];
        m_fullScreenMenu->removeAction(old);
        old->deleteLater();
        actions = m_fullScreenMenu->actions();
    }
    if (actions.size() > 3 && actions[3]->text() != SelectLessonCaption) {
        auto* item = new QAction(SelectLessonCaption, m_fullScreenMenu);
        item->setObjectName(QStringLiteral("SelectLesson"));
        item->setMenu(menu);
        m_fullScreenMenu->insertAction(actions[3], item);
    }
}

// Called once per level: group 1 for a book, 2 for a unit, 3 for a lesson. Opening the first book,
// then its third unit, then clicking the fifth lesson leaves BookIdx 0, UnitIdx 2 and LessonIdx 4.
// A higher level clears the names below it, so no unit of another book stays behind. Only group 3
// goes on to change the lesson.
void LessonMenus::chooseItem(StudyFrame::Library library, int groupIndex, int position, const QString& name) {
    Shell::Selection& sel = m_shell.selection;
    switch (groupIndex) {
    case 1:
        sel.BookIdx = position;
        sel.BookName = name;
        sel.UnitName.clear();
        sel.LessonName.clear();
        break;
    case 2:
        sel.UnitIdx = position;
        sel.UnitName = name;
        sel.LessonName.clear();
        break;
    case 3:
        sel.LessonIdx = position;
        sel.LessonName = name;
        break;
    default:
        return;
    }
    if (groupIndex != 3) {
        return;
    }
    if (sel.LessonName.isEmpty()) {
        sel.BookName.clear();
        sel.UnitName.clear();
        return;
    }
    StudyFrame* frame = m_shell.CurrentFrame.data();
    // A frame that keeps no lesson of this library is left alone: nothing is written to the
    // settings and its playing goes on. The book is still connected and the menu rebuilt below.
    if (const LessonKeysAt* keys = lessonKeysOfFrame(frame, library)) {
        if (StudyFrame::Lesson* lesson = frame->currentLesson(library)) {
            *lesson = {sel.BookName, sel.UnitName, sel.LessonName};
        }
        if (QLabel* label = frame->lessonLabel()) {
            label->setText(sel.LessonName);
        }
        LessonKeys(settings(), QString::fromUtf16(keys->section), QString::fromUtf16(keys->prefix))
            .write({sel.BookIdx, sel.BookName, sel.UnitIdx, sel.UnitName, sel.LessonIdx, sel.LessonName});

        if (frame->playLoopRunning()) {
            // With the full-screen window open the stop goes through its menu command, so its play
            // and stop items change along with the loop.
            if (m_fullScreen && m_fullScreen->isVisible()) {
                m_fullScreen->menuStop();
            } else {
                // The row is used here without a null test because lessonKeysOfFrame has already
                // found it under the same name.
                frame->stopPlayLoop();
            }
        } else if (moduleByFrameName(frame->componentName())->lessonChangeStopsClips && stopChannel3) {
            stopChannel3();
        }
        // The frame is told of the change before its load timer starts, so it can prepare before
        // the new lesson is loaded.
        frame->prepareForLessonChange();
        if (Timer* timer = frame->loadTimer()) {
            timer->start();
        }
    }
    // The result is not needed: if the book cannot be opened the learner has seen the message, and
    // the menu is rebuilt either way.
    OpenBookDatabase(m_databases, library, sel.BookName);
    // Submenus that were filled keep their old ticks; making the menu anew moves the tick to the
    // chosen lesson.
    rebuild(library);
}

// Reads on the calling thread, unlike the lesson menus, so the menu is complete on return. If the
// user database cannot be connected or its units cannot be read, the menu stays empty without a
// message.
void LessonMenus::RebuildUserWordMenu() {
    m_userMenuBuilding = true;
    m_shell.MenusReady = false;
    m_userLibraryMenu->clear();
    for (QMenu* old : m_userLibraryMenu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        old->deleteLater();
    }
    if (Database* user = m_databases.connect(QStringLiteral("User_Data"))) {
        const QString book = userBookName(StudyFrame::Library::Word);
        if (auto units = readUnits(*user, Library::Word, book)) {
            for (int u = 0; u < static_cast<int>(units->size()); ++u) {
                // Copied, and captured by value below, because the lists read here are gone when
                // the learner clicks.
                const QString unit = (*units)[u].unit;
                const auto lessons = readLessons(*user, Library::Word, unit);
                if (!lessons || lessons->empty()) {
                    // A unit without lessons is a plain item: choosing it saves nothing.
                    QAction* item = m_userLibraryMenu->addAction(caption(u, unit));
                    item->setToolTip(unit);
                    item->setData(unit);
                    connect(item, &QAction::triggered, this, [this, unit] { saveWordTo(1, unit); });
                    continue;
                }
                auto* sub = new QMenu(caption(u, unit), m_userLibraryMenu);
                QAction* item = m_userLibraryMenu->addMenu(sub);
                item->setToolTip(unit);
                item->setData(unit);
                connect(sub, &QMenu::aboutToShow, this, [this, unit] { saveWordTo(1, unit); });
                for (int l = 0; l < static_cast<int>(lessons->size()); ++l) {
                    const QString lesson = (*lessons)[l].lesson;
                    QAction* a = sub->addAction(caption(l, lesson));
                    a->setToolTip(lesson);
                    a->setData(lesson);
                    connect(a, &QAction::triggered, this, [this, unit, lesson] {
                        // Sets the unit again, although opening the submenu has done so, so the
                        // target is right whichever submenu was opened last. The order matters:
                        // group 1 clears the lesson that group 2 then sets.
                        saveWordTo(1, unit);
                        saveWordTo(2, lesson);
                    });
                }
            }
        }
    }
    m_userMenuBuilding = false;
    // Raises the flag only if neither lesson menu is still loading.
    updateMenusReady();
}

// Group 1 only notes the unit; group 2 sets the lesson and saves the frame's current word there.
// Without a module that saves words, or with no current word, it ends silently; later obstacles
// are told to the learner.
void LessonMenus::saveWordTo(int groupIndex, const QString& name) {
    if (groupIndex == 1) {
        m_targetUnit = name;
        m_targetLesson.clear();
        return;
    }
    if (groupIndex != 2) {
        return;
    }
    m_targetLesson = name;
    if (m_targetLesson.isEmpty()) {
        m_targetUnit.clear();
        return;
    }
    StudyFrame* frame = m_shell.CurrentFrame.data();
    const ModuleInfo* module = frame != nullptr ? moduleByFrameName(frame->componentName()) : nullptr;
    if (module == nullptr || !module->savesWords) {
        return;
    }
    SessionCursor* cursor = frame->wordCursor();
    if (cursor == nullptr || cursor->isEmpty()) {
        return;
    }
    const InstallSettingsResult install = readInstallSettings();
    // The word texts are enciphered with this key, so without it nothing is written.
    if (install.values.wordKey.isEmpty()) {
        dialogs().warn(install.error);
        return;
    }
    Database* user = m_databases.connect(QStringLiteral("User_Data"));
    if (user == nullptr) {
        dialogs().warn(QStringLiteral("用户词库文件无法打开，单词没有保存。"));
        return;
    }
    const TextCipher cipher = install.values.wordCipher();
    const QString hanZhi = cursor->text("HanZhi");
    const QString jiaMing = cursor->text("JiaMing");
    // A word is looked up by its HanZhi, or by its JiaMing when it has none: 学校 is searched in the
    // HanZhi field, while ここ, written in kana only, is searched in JiaMing. The text is enciphered
    // first because the lookup compares it with the stored form.
    const bool withKanji = !hanZhi.isEmpty();
    const QString field = withKanji ? QStringLiteral("HanZhi") : QStringLiteral("JiaMing");
    const QString stored = cipher.encipher(withKanji ? hanZhi : jiaMing, CodePage::Japanese932);
    const auto exists = UserWordExists(*user, m_targetUnit, m_targetLesson, field, stored);
    // A lookup that failed gives no value and is treated like "not found": the question is skipped
    // and the save below is tried.
    if (exists && *exists) {
        const QString question =
            withKanji ? QString(QStringLiteral("单词：") + hanZhi + u'『' + jiaMing + u'』' +
                                QStringLiteral(" 已经存在，是否还要增加到单词库中？"))
                      : QString(QStringLiteral("单词『") + jiaMing + QStringLiteral("』已经存在，是否还要增加到单词库中？"));
        // Any answer other than yes leaves the library unchanged.
        if (dialogs().message(QStringLiteral("提示"), question, Dialogs::Icon::Warning, Dialogs::Buttons::YesNo) !=
            Dialogs::Answer::Yes) {
            return;
        }
    }
    // The texts go in as read from the cursor; the writer is given the same cipher as the lookup
    // above.
    WordEntry word;
    word.book = userBookName(StudyFrame::Library::Word);
    word.unit = m_targetUnit;
    word.lesson = m_targetLesson;
    word.hanZhi = hanZhi;
    word.jiaMing = jiaMing;
    word.roman = cursor->text("Roman");
    word.tone = cursor->text("Tone");
    word.ciXing = cursor->text("CiXing");
    word.ciYi = cursor->text("CiYi");
    BookWriter writer(*user, cipher);
    if (const Status saved = writer.addWord(word); !saved) {
        qWarning("a word could not be saved into the user word library: %s", qUtf8Printable(saved.error()));
        dialogs().warn(QStringLiteral("单词没有保存：用户词库文件（data\\u_Data.dat）无法写入。"));
        return;
    }
    // Reached only after a successful save, so the sound confirms it. The callback may be unset.
    if (playSavedSound) {
        playSavedSound();
    }
}

void LessonMenus::popup(StudyFrame::Library library, QPoint globalPos) { menu(library)->popup(globalPos); }

void LessonMenus::popupUserWordMenu(QPoint globalPos) { m_userWordMenu->popup(globalPos); }

} // namespace lb
