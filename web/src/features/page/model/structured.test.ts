import { describe, expect, it } from "vitest";
import { addEvent, deleteEvent, formatEventDate, normaliseTimeline, parseTimeline, updateEvent, validDate } from "./timeline";
import {
  addNode,
  connect,
  deleteNode,
  FLOW_LIMITS,
  layoutFlow,
  normaliseFlow,
  parseFlow,
  serialiseFlow,
  type FlowDiagramData,
} from "./flow";
import { normaliseWidths, resizePair, resizePairByPixels, widthsFor, gridTemplate } from "./column-widths";
import { buildBlockLink, parseBlockParam, withoutBlockParam } from "./block-link";
import { readPageBody } from "./payload";

const chain = (...ids: string[]): FlowDiagramData => ({
  nodes: ids.map((id) => ({ id, kind: "process" as const, text: id })),
  edges: ids.slice(1).map((id, at) => ({ id: `e${at}`, from: ids[at]!, to: id })),
});
const pairs = (data: FlowDiagramData) => data.edges.map((edge) => `${edge.from}>${edge.to}`);

describe("block links", () => {
  it.each([
    [" abc-DEF_123 ", "abc-DEF_123"],
    ["a".repeat(128), "a".repeat(128)],
    ["a".repeat(129), null],
    ["a/b", null],
    ["", null],
    ["  ", null],
    [["a"], null],
    [undefined, null],
  ])("parseBlockParam(%j) is %j", (value, expected) => {
    expect(parseBlockParam(value)).toBe(expected);
  });

  it("builds the link from the page address without token, content and fragment", () => {
    expect(buildBlockLink("vindra://localhost/w/1/d/2?comment=c&token=t&content=x&block=old#frag", "b-1")).toBe(
      "vindra://localhost/w/1/d/2?comment=c&block=b-1",
    );
    expect(withoutBlockParam({ block: "x", comment: "c" })).toEqual({ comment: "c" });
  });
});

describe("column widths", () => {
  it.each([
    [[1, 1, 2], 3, [0.25, 0.25, 0.5], "0.25fr 0.25fr 0.5fr"],
    ["1, 2", 3, null, null],
    ["0.3333,0.6667", 2, [0.3333, 0.6667], "0.3333fr 0.6667fr"],
    ["1,-1", 2, null, null],
    ["1,x", 2, null, null],
    ["", 1, null, null],
  ])("widths %j for %i columns", (value, count, widths, template) => {
    const applied = widthsFor(value, count);
    expect(applied).toEqual(widths);
    expect(applied === null ? null : gridTemplate(applied)).toBe(template);
  });

  it("resizes a pair within the minimum of 0.08 and leaves other columns alone", () => {
    expect(resizePair([0.5, 0.5], 0, 0.1)).toEqual([0.6, 0.4]);
    expect(resizePair([0.5, 0.5], 0, 0.9)).toEqual([0.92, 0.08]);
    expect(resizePair([0.2, 0.3, 0.5], 1, -0.5)).toEqual([0.2, 0.08, 0.72]);
    // Two columns narrower together than twice the minimum meet in the middle.
    expect(resizePair([0.9, 0.05, 0.05], 1, 0.04)).toEqual([0.9, 0.05, 0.05]);
    expect(resizePair([0.5, 0.5], 1, 0.1)).toEqual([0.5, 0.5]);
    expect(resizePair([0.5, 0.5], 0, Number.NaN)).toEqual([0.5, 0.5]);
    expect(resizePairByPixels([0.5, 0.5], 0, 100, 1000)).toEqual([0.6, 0.4]);
    expect(resizePairByPixels([0.5, 0.5], 0, 1, 0)).toEqual([0.92, 0.08]);
  });

  it("refuses lists that are empty, not positive or not finite", () => {
    expect(normaliseWidths([])).toBeNull();
    expect(normaliseWidths([1, Number.POSITIVE_INFINITY])).toBeNull();
    expect(normaliseWidths([Number.MAX_VALUE, Number.MAX_VALUE])).toBeNull();
  });
});

describe("flow diagrams", () => {
  it("refuses a connection that would close a cycle, a repeated one and one to itself", () => {
    const data = chain("A", "B");
    expect(connect(data, "B", "A").error).toBe("cycle");
    expect(connect(data, "A", "B").error).toBe("duplicate");
    expect(connect(data, "A", "A").error).toBe("self");
    expect(connect(data, "A", "Z").error).toBe("missing");
    const joined = connect(chain("A", "B", "C"), "A", "C");
    expect(joined.error).toBeUndefined();
    expect(joined.focus).toBe("C");
  });

  it("bridges the gap when a node is deleted", () => {
    const result = deleteNode(chain("A", "B", "C"), "B");
    expect(pairs(result.data)).toEqual(["A>C"]);
    expect(result.focus).toBe("A");
  });

  it("keeps the limits of nodes and edges", () => {
    const full = chain(...Array.from({ length: FLOW_LIMITS.nodes }, (_, at) => `n${at}`));
    expect(addNode(full).error).toBe("limit");
    const many = normaliseFlow({
      nodes: Array.from({ length: 200 }, (_, at) => ({ id: `n${at}`, kind: "start", text: "x" })),
      edges: Array.from({ length: 400 }, (_, at) => ({ id: `e${at}`, from: `n${at % 59}`, to: `n${(at % 59) + 1}` })),
    });
    expect(many.nodes).toHaveLength(60);
    expect(many.edges).toHaveLength(59);
  });

  it("drops edges that would close a cycle, repeat or point nowhere, and renames repeated ids", () => {
    const data = normaliseFlow({
      nodes: [{ id: "a" }, { id: "a", kind: "weird", text: ` ${"x".repeat(200)} ` }, { id: "b", text: "🙂".repeat(130) }],
      edges: [
        { from: "a", to: "b" },
        { from: "b", to: "a" },
        { from: "a", to: "b" },
        { from: "a", to: "ghost" },
      ],
    });
    expect(data.nodes.map((node) => node.id)[0]).toBe("a");
    expect(data.nodes[1]!.id).not.toBe("a");
    expect(data.nodes[1]!.kind).toBe("process");
    expect(Array.from(data.nodes[1]!.text)).toHaveLength(120);
    expect(Array.from(data.nodes[2]!.text)).toHaveLength(120);
    expect(pairs(data)).toEqual(["a>b"]);
    expect(parseFlow("not json").nodes.map((node) => node.kind)).toEqual(["start", "process", "end"]);
    expect(JSON.parse(serialiseFlow(data))).toEqual(data);
  });

  it("lays out levels by the longest path", () => {
    const layout = layoutFlow({
      ...chain("A", "B", "C"),
      edges: [...chain("A", "B", "C").edges, { id: "x", from: "A", to: "C" }],
    });
    expect([...layout.positions.values()].map((p) => [p.x, p.y])).toEqual([
      [26, 26],
      [310, 26],
      [594, 26],
    ]);
    expect([layout.width, layout.height]).toEqual([52 + 3 * 200 + 2 * 84, 52 + 84]);
    expect(layoutFlow({ nodes: [], edges: [] })).toMatchObject({ width: 0, height: 0, levels: 0 });
  });
});

describe("timelines", () => {
  it("keeps dated events in date order, undated ones last, ties in their order", () => {
    const data = normaliseTimeline([
      { id: "u1", date: "", title: "sem" },
      { id: "b", date: "2024-05-02", title: "b" },
      { id: "feb", date: "2023-02-30", title: "" },
      { id: "a", date: "2024-05-01" },
      { id: "b2", date: "2024-05-02" },
    ]);
    expect(data.events.map((event) => event.id)).toEqual(["a", "b", "b2", "u1", "feb"]);
    expect(data.events.find((event) => event.id === "feb")).toMatchObject({ date: "", title: "Novo evento" });
  });

  it.each([
    ["2024-02-29", "2024-02-29"],
    ["2023-02-29", ""],
    ["0999-01-01", ""],
    ["2024-13-01", ""],
    ["2024-1-01", ""],
  ])("date %s reads as %j", (date, expected) => expect(validDate(date)).toBe(expected));

  it("re-sorts on update, moves the focus on delete and stops at 100 events", () => {
    const data = normaliseTimeline([
      { id: "a", date: "2024-01-01" },
      { id: "b", date: "2024-02-01" },
      { id: "c", date: "2024-03-01" },
    ]);
    const moved = updateEvent(data, "a", { date: "2024-04-01" });
    expect(moved.data.events.map((event) => event.id)).toEqual(["b", "c", "a"]);
    expect(moved.focus).toBe("a");
    expect(deleteEvent(data, "b").focus).toBe("c");
    expect(deleteEvent(data, "c").focus).toBe("b");
    const full = normaliseTimeline(Array.from({ length: 150 }, (_, at) => ({ id: `e${at}`, date: "" })));
    expect(full.events).toHaveLength(100);
    expect(addEvent(full)).toEqual({ data: full, focus: null });
    expect(parseTimeline("{").events).toHaveLength(3);
    expect(formatEventDate("2024-03-07")).toBe("07/03/2024");
    expect(formatEventDate("")).toBe("Sem data");
  });
});

describe("page body", () => {
  it.each([
    [{ html: "<p>a</p>", json: { type: "doc", content: [] } }, "json"],
    [{ html: "<p>a</p>", json: null }, "html"],
    [{ html: "<p>a</p>", json: "junk" }, "html"],
  ])("reads %j from its %s", (content, kind) => expect(readPageBody(content).kind).toBe(kind));

  it("loads an empty paragraph when both forms are empty", () => {
    expect(readPageBody({ html: " ", json: null })).toEqual({ kind: "html", html: "<p></p>" });
  });
});
