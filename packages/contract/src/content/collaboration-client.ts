/*
 * The client's half of the rooms' rules, beside the frames they exchange: the page's and the board's
 * protocols with their stored queues, and what a transport and a protocol say to each other. Kept out of
 * the content entry so that what reads only schemas does not load the page's CRDT.
 */
export * from "./collaboration-base64";
export * from "./collaboration-board";
export * from "./collaboration-events";
export * from "./collaboration-link";
export * from "./collaboration-page";
export * from "./collaboration-queues";
export * from "./collaboration-status";
