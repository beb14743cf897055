import type { CollaborationStatus } from "./collaboration-status";
import type { CollaborationClientMessage, CollaborationServerMessage, ServerFrame } from "./frames";
import type { CollaborationTicket } from "./collaboration";

/*
 * Where a room's protocol meets its connection: what the protocol asks of the transport (`RoomLink`), what
 * the transport hands the protocol (`ProtocolPart`), and where the protocol keeps its unconfirmed changes
 * between visits (`QueueStorage`). The transport never reads a page's or a board's frames.
 */

/** The connection as a protocol uses it. */
export interface RoomLink {
  readonly destroyed: boolean;
  readonly status: CollaborationStatus;
  /** The socket is open and the connection not given up. */
  connected(): boolean;
  setStatus(status: CollaborationStatus, error?: string | null): void;
  publishStatus(): void;
  /** Sends one frame; false when it did not go out. */
  send(frame: CollaborationClientMessage): boolean;
  /** Stops the connection in error with `message`: what this client holds can no longer reach the room. */
  fail(message: string): void;
}

/** What the room's protocol does with the connection's moments and its own frames. */
export interface ProtocolPart {
  /** Whether the next ticket asks for the page's state. */
  includePageState(): boolean;
  ticketed(ticket: CollaborationTicket): void;
  /** The socket is open: the last sequence the hello names, when the protocol knows one. */
  opened(): { lastSeq?: number };
  /** `lineageChanged`: the service's generation is not the one this client had. */
  ready(frame: ServerFrame<"ready">, lineageChanged: boolean): void;
  receive(frame: CollaborationServerMessage): void;
  /** A frame of the protocol's own kind that could not be read. */
  malformed(): void;
  /** The document was replaced: what is pending belongs to the old one. */
  lineageChanged(): void;
  /** The socket closed: nothing is in sync until the next exchange. */
  closed(): void;
  readonly pendingCount: number;
  flush(): void;
}

/** One stored queue's text in this browser. */
export interface QueueStorage {
  read(): string | null;
  /** Writes the text, or removes the entry for null. */
  write(text: string | null): void;
}

/** Texts in the interface's language: the protocols speak the system's own words, the host translates them. */
export type Translate = (text: string) => string;
