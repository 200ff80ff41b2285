// The data server's cloud store: passwords, limits and what a download gives.
#include <gtest/gtest.h>

#include "base/ScratchFolder.h"
#include "base/Sha1.h"
#include "base/TextCodec.h"
#include "dataserver/CloudStore.h"

using pd::feed::TCloudStore;

namespace {

TCloudStore::TUpload Upload(const std::string& mobile, const std::string& key, const std::string& file) {
  return {"胜负彩", mobile, key, "2024001", "备注", "2", "4", pd::base::Sha1Hex(file), "a.7z", file};
}

std::string ErrorOf(const nlohmann::json& answer) {
  return answer.contains("error") ? answer["error"]["message"].get<std::string>() : std::string();
}

}  // namespace

TEST(CloudStore, KeptUnderTheNumberAndItsPassword) {
  pd::test::ScratchFolder root;
  TCloudStore store(root.Path(), {.maxUpload = 100, .quota = 200, .maxEntries = 3, .keepDays = 30});
  EXPECT_EQ(store.Upload(Upload("13800138000", "p@ss!", "first archive")), (nlohmann::json{{"result", "ok"}}));
  const nlohmann::json listed = store.Query("13800138000", "p@ss!");
  ASSERT_EQ(listed["result"].size(), 1u);
  const std::string id = listed["result"][0]["id"];
  EXPECT_EQ(listed["result"][0]["meta"]["filename"], "a.txt");
  EXPECT_FALSE(listed["result"][0].contains("size"));
  std::string bytes;
  ASSERT_TRUE(store.Download("13800138000", "p@ss!", id, bytes));
  EXPECT_EQ(bytes, "first archive");

  // The password is checked wherever the number is used; the hash is what is kept
  // (the password holds characters a base64 hash never has, so finding it means it was kept).
  EXPECT_TRUE(store.Query("13800138000", "other")["result"].is_null());
  EXPECT_FALSE(store.Download("13800138000", "other", id, bytes));
  EXPECT_FALSE(store.Download("13800138000", "p@ss!", "../../manifest", bytes));
  EXPECT_NE(ErrorOf(store.Upload(Upload("13800138000", "other", "x"))).find("密码错误"), std::string::npos);
  std::string account;
  std::string message;
  ASSERT_TRUE(pd::base::ReadFileBytes((root.Path() / "cloud/13800138000/account").string(), account, message));
  EXPECT_EQ(account.find("p@ss!"), std::string::npos);
  EXPECT_EQ(account.rfind("$argon2id$", 0), 0u);

  const struct {
    const char* what;
    TCloudStore::TUpload upload;
    const char* error;
  } refused[] = {
      {"over the size limit", Upload("13800138000", "p@ss!", std::string(101, 'x')), "过大"},
      {"a hash that does not match", [] {
         auto u = Upload("13800138000", "p@ss!", "abc");
         u.hash = pd::base::Sha1Hex("abd");
         return u;
       }(), "校验失败"},
      {"a number that is no number", Upload("../../etc", "p@ss!", "abc"), "手机号"},
  };
  for (const auto& r : refused)
    EXPECT_NE(ErrorOf(store.Upload(r.upload)).find(r.error), std::string::npos) << r.what;

  // The quota: 200 bytes or 3 archives per number.
  EXPECT_EQ(ErrorOf(store.Upload(Upload("13800138000", "p@ss!", std::string(100, 'a')))), "");
  EXPECT_NE(ErrorOf(store.Upload(Upload("13800138000", "p@ss!", std::string(100, 'b')))).find("空间已满"),
            std::string::npos);
  EXPECT_EQ(ErrorOf(store.Upload(Upload("13800138000", "p@ss!", "c"))), "");
  EXPECT_NE(ErrorOf(store.Upload(Upload("13800138000", "p@ss!", "d"))).find("空间已满"), std::string::npos);
  // Another number has its own.
  EXPECT_EQ(ErrorOf(store.Upload(Upload("13900139000", "", "e"))), "");
  EXPECT_EQ(store.Query("13900139000", "")["result"].size(), 1u);
}
