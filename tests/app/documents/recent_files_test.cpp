// The recent-files list and its section in the MRU file.
#include <gtest/gtest.h>

#include "app/documents/recent_files.h"
#include "lx/inifile.h"
#include "lx/safe_file.h"
#include "support/temp_dir.h"

using Items = std::vector<std::string>;

TEST(RecentFiles, AddingMovesToTheTopAndCutsFromTheBottom) {
  app::documents::TRecentFiles list;
  list.Add("/a.ack", 3);
  list.Add("/b.ack", 3);
  list.Add("/c.ack", 3);
  EXPECT_EQ(list.Items(), (Items{"/c.ack", "/b.ack", "/a.ack"}));
  list.Add("/a.ack", 3);
  EXPECT_EQ(list.Items(), (Items{"/a.ack", "/c.ack", "/b.ack"}));
  list.Add("/d.ack", 3);
  EXPECT_EQ(list.Items(), (Items{"/d.ack", "/a.ack", "/c.ack"}));
  // Case makes another file.
  list.Add("/D.ack", 3);
  EXPECT_EQ(list.Items(), (Items{"/D.ack", "/d.ack", "/a.ack"}));
  list.Add("/e.ack", 0);
  EXPECT_TRUE(list.Items().empty());

  list.Assign({"/x", "", "/y", "/x", "/z"}, 2);
  EXPECT_EQ(list.Items(), (Items{"/x", "/y"}));
}

TEST(RecentFiles, TheStoreKeepsTheFileAndDropsPositionsBeyondTheList) {
  testing_support::TempDir tmp;
  const std::string mru = (tmp.Path() / "tallowin.mru").string();
  lx::WriteFileAtomically(mru, "; mine\r\n[MRU Items]\r\nMRU1=/old1\r\nMRU2=/old2\r\nMRU3=/old3\r\n"
                               "[NewFileDlg]\r\nLeft=5\r\n");
  app::documents::TIniRecentFilesStore store(mru);
  EXPECT_EQ(store.Load(), (Items{"/old1", "/old2", "/old3"}));

  store.Save({"/new café.ack"}, 4);
  EXPECT_EQ(store.Load(), Items{"/new café.ack"});
  EXPECT_EQ(lx::ReadWholeFile(mru),
            "; mine\r\n[MRU Items]\r\nMRU1=/new café.ack\r\n[NewFileDlg]\r\nLeft=5\r\n");
}
