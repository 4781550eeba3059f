#pragma once

#include "shell/StudyFrame.h"

#include <QString>

namespace lb {

class DatabaseSet;

// OpenBookDatabase(library, book), the one of the program: connects "Word_Data" (or "Sentence_Data") to the
// book's file, for a frame's start, a lesson chosen in a menu and the mini window. A book without a
// catalogue row or whose file is missing shows "<book> 数据库文件不存在，请重新安装『灵鸟日语』软件" (a
// damaged one that it is damaged) and leaves the connection as it was (false). An empty book name does nothing.
bool OpenBookDatabase(StudyFrame::Library library, const QString& book);
bool OpenBookDatabase(DatabaseSet& databases, StudyFrame::Library library, const QString& book);

} // namespace lb
