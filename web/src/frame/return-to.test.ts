import { describe, expect, it } from "vitest";
import { isInvitationReturn, loginPath, sanitizeReturnTo } from "./return-to";

const PAGE = "vindra://localhost/w/1/d/2";

describe("sanitizeReturnTo", () => {
  it.each([
    { name: "empty", candidate: "", result: "/fallback" },
    { name: "missing", candidate: undefined, result: "/fallback" },
    { name: "a path with search and fragment", candidate: "/w/1/d/2?comment=c#top", result: "/w/1/d/2?comment=c#top" },
    {
      name: "an absolute address on the page's origin",
      candidate: "vindra://localhost/invite?token=t",
      result: "/invite?token=t",
    },
    { name: "another origin", candidate: "https://evil.example/w/1", result: "/fallback" },
    { name: "two leading slashes", candidate: "//evil.example/w/1", result: "/fallback" },
    { name: "a slash and a backslash", candidate: "/\\evil.example", result: "/fallback" },
    { name: "dot segments that collapse into two slashes", candidate: "/.//evil.example", result: "/fallback" },
    { name: "the login page", candidate: "/login?returnTo=%2F", result: "/fallback" },
    { name: "the sign-in callback", candidate: "/auth/callback?code=x", result: "/fallback" },
    { name: "a relative path resolves against the page", candidate: "settings", result: "/w/1/d/settings" },
    { name: "a script address", candidate: "javascript:alert(1)", result: "/fallback" },
  ])("$name", ({ candidate, result }) => {
    expect(sanitizeReturnTo("/fallback", candidate, PAGE)).toBe(result);
  });

  it.each([
    { name: "a web page's origin", base: "https://app.example/x", candidate: "/.//evil.example", result: "/fallback" },
    {
      name: "a web page's origin, backslashes",
      base: "https://app.example/x",
      candidate: "/\\/evil.example",
      result: "/fallback",
    },
    { name: "an unparsable candidate that starts with one slash", base: "http://[", candidate: "/w/1", result: "/w/1" },
    { name: "an unparsable candidate with two slashes", base: "http://[", candidate: "//evil.example", result: "/fallback" },
    { name: "an unparsable candidate with a backslash", base: "http://[", candidate: "/\\evil.example", result: "/fallback" },
    { name: "an unparsable candidate for the login page", base: "http://[", candidate: "/login", result: "/fallback" },
  ])("$name", ({ base, candidate, result }) => {
    expect(sanitizeReturnTo("/fallback", candidate, base)).toBe(result);
  });
});

describe("loginPath and invitations", () => {
  it.each([
    { candidate: "/w/1/d/2?comment=c", path: "/login?returnTo=%2Fw%2F1%2Fd%2F2%3Fcomment%3Dc" },
    { candidate: "https://evil.example/", path: "/login?returnTo=%2F" },
    { candidate: "/login", path: "/login?returnTo=%2F" },
  ])("$candidate", ({ candidate, path }) => {
    expect(loginPath(candidate, PAGE)).toBe(path);
  });

  it.each([
    ["/invite?token=a", true],
    ["/invite/document#x", true],
    ["/invite/other", false],
    ["/w/1?next=/invite", false],
  ] as const)("%s is an invitation: %s", (address, invitation) => {
    expect(isInvitationReturn(address)).toBe(invitation);
  });
});
