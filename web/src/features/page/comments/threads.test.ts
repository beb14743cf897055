import { describe, expect, it } from "vitest";
import type { DocumentComment } from "../outside";
import { buildThreads, commentLink, threadOf, type CommentNode } from "./threads";

const comment = (id: string, parentCommentId: string | null = null): DocumentComment => ({
  id,
  documentId: "d",
  blockId: "b",
  parentCommentId,
  depth: 0,
  body: id,
  authorId: "u",
  authorName: "U",
  resolvedAt: null,
  createdAt: "",
  updatedAt: "",
  mentions: [],
});

type Shape = [string, Shape[]];
const shape = (node: CommentNode): Shape => [node.comment.id, node.replies.map(shape)];

describe("threads", () => {
  it.each([
    {
      name: "replies nest under their parents",
      list: [comment("a"), comment("b", "a"), comment("c", "b"), comment("d")],
      threads: [
        ["a", [["b", [["c", []]]]]],
        ["d", []],
      ],
    },
    { name: "a missing parent starts a thread", list: [comment("a", "gone")], threads: [["a", []]] },
    {
      name: "repeated ids count once",
      list: [comment("a"), comment("a", "x"), comment("b", "a")],
      threads: [["a", [["b", []]]]],
    },
    {
      name: "a two-comment cycle puts both on top",
      list: [comment("a", "b"), comment("b", "a")],
      threads: [
        ["a", []],
        ["b", []],
      ],
    },
    {
      name: "a reply below a cycle still nests",
      list: [comment("a", "b"), comment("b", "a"), comment("c", "a")],
      threads: [
        ["a", [["c", []]]],
        ["b", []],
      ],
    },
    { name: "a comment that is its own parent", list: [comment("a", "a")], threads: [["a", []]] },
  ])("$name", ({ list, threads }) => {
    expect(buildThreads(list).map(shape)).toEqual(threads);
  });

  it("find the thread of a reply, and nothing for an unknown id", () => {
    const threads = buildThreads([comment("a"), comment("b", "a"), comment("c", "b"), comment("d")]);
    expect(threadOf(threads, "c")?.comment.id).toBe("a");
    expect(threadOf(threads, "zz")).toBeNull();
  });
});

describe("comment links", () => {
  it("set the comment and drop the token, the content and the fragment", () => {
    expect(commentLink("vindra://localhost/w/1/d/2?token=t&content=x&comment=old&block=b#top", "c-9")).toBe(
      "vindra://localhost/w/1/d/2?comment=c-9&block=b",
    );
  });
});
