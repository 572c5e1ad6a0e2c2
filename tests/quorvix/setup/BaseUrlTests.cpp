#include <quorvix/setup/BaseUrl.h>

#include <gtest/gtest.h>

namespace VX
{

namespace
{

const std::string notAUrl = "is not a URL";
const std::string notSecure = "must begin with https:// (http:// is for this computer's own services)";
const std::string tooMuch = "must have no user name, no \"?\" and no \"#\"";

TEST(BaseUrl, takesHttpsToAnyHost)
{
    for (const std::string url : {"https://example.com", "https://example.com:8443", "https://example.com/services/a",
                                  "https://10.0.0.1", "https://[2001:db8::1]", "HTTPS://Example.com"})
        EXPECT_EQ(parseBaseUrl(url), url);
}

TEST(BaseUrl, takesHttpToThisComputer)
{
    for (const std::string url : {"http://127.0.0.1", "http://127.0.0.1:8080", "http://127.255.0.3", "http://[::1]:80",
                                  "http://localhost:1234/base", "http://LocalHost"})
        EXPECT_EQ(parseBaseUrl(url), url);
}

TEST(BaseUrl, losesTheSlashAtItsEnd)
{
    EXPECT_EQ(parseBaseUrl("https://example.com/"), "https://example.com");
    EXPECT_EQ(parseBaseUrl("https://example.com/base//"), "https://example.com/base");
}

TEST(BaseUrl, refusesHttpToAnotherComputer)
{
    for (const std::string url : {"http://example.com", "http://10.0.0.1", "http://[2001:db8::1]",
                                  "http://localhost.example.com", "http://0.0.0.0"})
        EXPECT_EQ(parseBaseUrl(url).error(), notSecure) << url;
}

TEST(BaseUrl, refusesOtherProtocols)
{
    for (const std::string url : {"ftp://example.com", "file://localhost/etc", "ws://127.0.0.1"})
        EXPECT_EQ(parseBaseUrl(url).error(), notSecure) << url;
}

TEST(BaseUrl, refusesWhatIsNoUrl)
{
    for (const std::string url :
         {"", "example.com", "/base", "https:", "https://", "https:///base", "a b", "https://exa mple.com",
          "http://127.0.0.1.example.com", "http://[::1].example.com", "mailto:a@example.com"})
        EXPECT_EQ(parseBaseUrl(url).error(), notAUrl) << url;
}

TEST(BaseUrl, refusesAPortThatDoesNotExist)
{
    for (const std::string url : {"https://example.com:0", "https://example.com:65536", "http://127.0.0.1:99999999999"})
        EXPECT_EQ(parseBaseUrl(url).error(), "has a port that does not exist") << url;
}

TEST(BaseUrl, refusesWhatAPathCannotBePutBehind)
{
    for (const std::string url : {"https://ann@example.com", "https://ann:secret@example.com",
                                  "https://example.com?a=b", "https://example.com#top", "http://127.0.0.1@example.com"})
        EXPECT_EQ(parseBaseUrl(url).error(), tooMuch) << url;
}

} // namespace

} // namespace VX
