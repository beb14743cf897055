import { randomBytes, randomUUID } from "node:crypto";
import type { IncomingMessage } from "node:http";
import type { Duplex } from "node:stream";
import { WebSocketServer, type RawData, type WebSocket } from "ws";
import * as Y from "yjs";
import {
  BOARD_CONTENT_CODEC,
  BOARD_FORMAT_VERSION,
  BOARD_OPS_FORMAT,
  BOARD_OPS_MEDIA_TYPE,
  BOARD_SNAPSHOT_MEDIA_TYPE,
} from "@vindra/board";
import { z } from "zod";
import { controlRoute } from "../controls.js";
import { HttpError } from "../http.js";
import { StoreWriteError } from "../persistence/database.js";
import { routePath, type Route } from "../router.js";
import { findUser } from "../users.js";
import { effectivePermission, findDocument, workspaceAccess } from "./access.js";
import {
  CONTENT_LIMITS,
  COLLABORATION_CLOSE_CODES as CLOSE,
  COLLABORATION_ERROR_CODES as ERRORS,
  COLLABORATION_LIMITS,
  COLLABORATION_PATH,
  COLLABORATION_PROTOCOL_VERSION,
  COLLABORATION_VERSION_MISMATCH,
  boardWireOpIssue,
  collaborationErrorFrame,
  encodeFrame,
  issueCollaborationTicketInputSchema,
  readClientFrame,
  uuidSchema,
  type BoardWireOp,
  type ClientFrame,
  type CollaborationClientMessage,
  type CollaborationServerMessage,
  type ServerFrame,
} from "./contract.js";
import type { Deps } from "./deps.js";
import { isoNow } from "./deps.js";
import { ok, readInput } from "./request.js";
import { appendBoardBatch, boardBatchesAfter, boardSequences, findBoardBatch, saveBoardSnapshot } from "./boards.js";
import { FrameBudget, isAwarenessUpdate } from "./frame-limits.js";
import type { PageHistory } from "./page-history.js";
import { engineOf, type StoredDocument } from "./store.js";

/*
 * Shared editing of pages: a ticket per connection, then one WebSocket room per page holding one Yjs
 * document. The first writer of a page nobody seeded puts the page's content in; everyone else waits for
 * it. Each update is stored (appended to the page's log) before it is acknowledged to its sender and passed
 * on to the others; presence is relayed as is once it reads as presence.
 */

const TICKET_SECONDS = 60;
const HELLO_MS = 10_000;
/** A page's log of updates is folded into its stored state once it grows this long, and when its room empties. */
const COMPACT_AFTER_UPDATES = 200;
/** The most a catch-up carries; a client further behind is told its copy is stale and reloads. */
const CATCHUP_MAX_BYTES = 4 * 1024 * 1024;

interface Ticket {
  userId: string;
  workspaceId: string;
  documentId: string;
  mode: "read" | "write";
  expiresAt: number;
}

interface Connection {
  socket: WebSocket;
  userId: string;
  mode: "read" | "write";
  awarenessClientId: number | null;
  /** The last presence this connection sent, passed to those who join later. */
  awareness: string | null;
}

interface Room {
  kind: "page" | "board";
  documentId: string;
  generation: number;
  doc: Y.Doc;
  seeded: boolean;
  seedHolder: Connection | null;
  connections: Set<Connection>;
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);
const toBase64 = (bytes: Uint8Array) => Buffer.from(bytes).toString("base64");
const rawSize = (data: RawData): number =>
  Array.isArray(data)
    ? data.reduce((total, part) => total + part.length, 0)
    : data instanceof ArrayBuffer
      ? data.byteLength
      : data.length;
const fromBase64 = (text: string) => new Uint8Array(Buffer.from(text, "base64"));

export interface CollaborationModule {
  routes: Route[];
  controls: Route[];
  /** Takes a WebSocket upgrade on the collaboration path; false for any other path. */
  upgrade(req: IncomingMessage, socket: Duplex, head: Buffer): boolean;
  reset(): void;
  /** Called once a document has moved to a new generation (a board checkpoint or restore). */
  generationReplaced(documentId: string): void;
  /** Ends every socket at once, for a stopping service. */
  close(): void;
  /** The shared document of a page's open room, with every edit it has received; null when none is open. */
  liveDocument(documentId: string): Y.Doc | null;
}

const invalidMessage = () => collaborationErrorFrame(ERRORS.invalidMessage, "Mensagem inválida.");

/**
 * The answer to a frame of a known type with broken fields: an operation of a batch that is not a board
 * operation is refused with its reason, as the content path refuses it; anything else is an unreadable message.
 */
function malformedAnswer(type: string, path: readonly PropertyKey[]): ServerFrame<"error"> {
  const [field, index, ...within] = path;
  if (type !== "board:ops" || field !== "ops" || typeof index !== "number") return invalidMessage();
  return collaborationErrorFrame("INVALID_CONTENT", boardWireOpIssue(index, within));
}

export function collaborationModule(deps: Deps, history: PageHistory): CollaborationModule {
  const { store } = deps;
  const tickets = new Map<string, Ticket>();
  const rooms = new Map<string, Room>();
  const sockets = new WebSocketServer({ noServer: true, maxPayload: COLLABORATION_LIMITS.frameBytes });
  let pongsMuted = false;
  const boardControls = { dropAnswers: 0, ackDelayMs: 0 };

  const sendTo = (socket: WebSocket, frame: CollaborationServerMessage) => {
    if (socket.readyState === socket.OPEN) socket.send(encodeFrame(frame));
  };
  const send = (connection: Connection, frame: CollaborationServerMessage) => sendTo(connection.socket, frame);

  function roomOf(documentId: string, generation: number): Room {
    const existing = rooms.get(documentId);
    if (existing !== undefined && existing.generation === generation) return existing;
    const doc = new Y.Doc();
    const kind = store.documents.get(documentId)?.kind === "board" ? "board" : "page";
    const saved = store.sharedPages.get(documentId);
    // A board's content is its log in the board store; its room has no page state.
    const seeded = kind === "board" || (saved !== undefined && saved.generation === generation && saved.seeded);
    if (kind === "page" && seeded && saved !== undefined) {
      Y.applyUpdate(doc, fromBase64(saved.state));
      for (const logged of store.sharedPageUpdates.group(documentId)) {
        if (logged.generation === generation) Y.applyUpdate(doc, fromBase64(logged.update));
      }
    }
    const room: Room = { kind, documentId, generation, doc, seeded, seedHolder: null, connections: new Set() };
    rooms.set(documentId, room);
    return room;
  }

  /** Folds a page's log of updates into its stored state (a seeded room), or drops it (a seed never finished). */
  function compact(room: Room): void {
    store.sharedPageUpdates.deleteGroup(room.documentId);
    if (!room.seeded) return;
    store.sharedPages.set(room.documentId, {
      generation: room.generation,
      seeded: true,
      state: toBase64(Y.encodeStateAsUpdate(room.doc)),
    });
  }

  /**
   * A room whose change could not be stored holds what the store does not: it is dropped, and its people come
   * back to what the store holds (their unacknowledged updates are sent again).
   */
  function failRoom(room: Room): void {
    for (const connection of room.connections) {
      send(connection, collaborationErrorFrame(ERRORS.internal, "Não foi possível guardar a alteração."));
    }
    closeRoom(room, 1011, "store");
  }

  function closeRoom(room: Room, code: number, reason: string): void {
    for (const connection of room.connections) connection.socket.close(code, reason);
    room.connections.clear();
    rooms.delete(room.documentId);
  }

  const routes: Route[] = [
    {
      method: "POST",
      path: routePath("collaborationTicket"),
      handler: async (ctx) => {
        const access = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
        const document = findDocument(store, access, ctx.params.doc ?? "");
        const input = await readInput(ctx, issueCollaborationTicketInputSchema);
        if (!(document.kind === "board" || (document.kind === "page" && store.pages.has(document.id)))) {
          throw new HttpError(404, "NOT_FOUND", "Este documento não tem edição colaborativa.");
        }
        const mode = input.mode ?? "write";
        if (mode === "write" && effectivePermission(access, document) !== "edit") {
          throw new HttpError(403, "FORBIDDEN", "Você não pode editar este documento.");
        }
        const ticket = randomBytes(24).toString("base64url");
        const expiresAt = deps.now() + TICKET_SECONDS * 1000;
        tickets.set(ticket, {
          userId: access.user.sub,
          workspaceId: document.workspaceId,
          documentId: document.id,
          mode,
          expiresAt,
        });
        const room = roomOf(document.id, document.generation);
        ok(ctx, {
          ticket,
          expiresAt: new Date(expiresAt).toISOString(),
          expiresInSeconds: TICKET_SECONDS,
          documentId: document.id,
          workspaceId: document.workspaceId,
          generation: document.generation,
          engine: engineOf(document.kind === "board" ? "board" : "page"),
          mode,
          ...(input.includePageState === false || room.kind === "board"
            ? {}
            : {
                page: {
                  seeded: room.seeded,
                  state: room.seeded ? toBase64(Y.encodeStateAsUpdate(room.doc)) : null,
                  lastSeq: 0,
                  stateSeq: 0,
                },
              }),
        });
      },
    },
  ];

  /** The ticket's holder as of now: their access may have changed since it was issued. */
  function admit(ticket: Ticket): { mode: "read" | "write"; generation: number } | "gone" | "revoked" {
    const user = findUser(ticket.userId);
    if (user === undefined) return "revoked";
    try {
      const access = workspaceAccess(store, user, ticket.workspaceId);
      const document = findDocument(store, access, ticket.documentId);
      const permission = effectivePermission(access, document);
      if (permission === null || (ticket.mode === "write" && permission !== "edit")) return "revoked";
      return { mode: ticket.mode, generation: document.generation };
    } catch (error) {
      return error instanceof HttpError && error.status === 404 ? "gone" : "revoked";
    }
  }

  function offerSeed(room: Room): void {
    if (room.seeded || room.seedHolder !== null) return;
    const next = [...room.connections].find((connection) => connection.mode === "write");
    if (next === undefined) return;
    room.seedHolder = next;
    send(next, { type: "page:seed-allowed" });
  }

  function accept(socket: WebSocket): void {
    let joined: { room: Room; connection: Connection } | null = null;
    const waitForHello = setTimeout(() => socket.close(CLOSE.badTicket, "hello"), HELLO_MS);
    const budget = new FrameBudget();
    // A frame over the size limit or a broken connection ends this socket only: ws closes it (1009 for the
    // size) and reports the error here, where an unheard one would end the service.
    socket.on("error", () => undefined);

    const hello = (message: ClientFrame<"hello">) => {
      clearTimeout(waitForHello);
      const ticket = tickets.get(message.ticket);
      tickets.delete(message.ticket);
      // Frames of another version would be misread both ways: the client is told so, once, and let go. A hello
      // without a version is of the clients from before versions were named, which spoke the first.
      const version = message.protocolVersion ?? 1;
      if (version !== COLLABORATION_PROTOCOL_VERSION) {
        const details = { protocolVersion: COLLABORATION_PROTOCOL_VERSION, received: version };
        sendTo(socket, collaborationErrorFrame(ERRORS.protocolVersion, COLLABORATION_VERSION_MISMATCH, { fatal: true, details }));
        return socket.close(CLOSE.protocolVersion, "version");
      }
      if (ticket === undefined || ticket.expiresAt < deps.now()) return socket.close(CLOSE.badTicket, "ticket");
      const admitted = admit(ticket);
      if (admitted === "revoked") return socket.close(CLOSE.revoked, "revoked");
      if (admitted === "gone") return socket.close(CLOSE.gone, "gone");
      const room = roomOf(ticket.documentId, admitted.generation);
      const connection: Connection = {
        socket,
        userId: ticket.userId,
        mode: admitted.mode,
        awarenessClientId: message.awarenessClientId,
        awareness: null,
      };
      room.connections.add(connection);
      joined = { room, connection };
      if (room.kind === "page") history.roomJoined(room.documentId);
      const canSeed = !room.seeded && connection.mode === "write" && (room.seedHolder === null || room.seedHolder === connection);
      if (canSeed) room.seedHolder = connection;
      const board = room.kind === "board" ? boardDocument(room) : null;
      send(connection, {
        type: "ready",
        generation: room.generation,
        ...(board === null ? { lastSeq: 0 } : boardSequences(store, board)),
        seeded: room.seeded,
        canSeed,
        self: { userId: ticket.userId },
      });
      for (const other of room.connections) {
        if (other !== connection && other.awareness !== null) send(connection, { type: "awareness", update: other.awareness });
      }
      if (board !== null) catchUp(connection, board, message.lastSeq);
    };

    const handle = (room: Room, connection: Connection, message: CollaborationClientMessage) => {
      const others = () => [...room.connections].filter((other) => other !== connection);
      switch (message.type) {
        case "hello":
          return send(connection, collaborationErrorFrame(ERRORS.alreadyJoined, "Conexão já iniciada."));
        case "ping":
          if (!pongsMuted) send(connection, { type: "pong" });
          return;
        case "page:sync-step-1": {
          // A state vector that does not read throws here, and the peer is told its frame was unreadable.
          const update = Y.encodeStateAsUpdate(room.doc, fromBase64(message.stateVector));
          send(connection, { type: "page:sync-step-2", update: toBase64(update) });
          send(connection, { type: "page:sync-step-1", stateVector: toBase64(Y.encodeStateVector(room.doc)) });
          return;
        }
        case "page:sync-step-2":
        case "page:update": {
          if (connection.mode !== "write") {
            if (message.type === "page:update")
              send(connection, collaborationErrorFrame(ERRORS.readOnly, "Esta conexão é somente leitura."));
            return;
          }
          if (!room.seeded && room.seedHolder !== connection) {
            return send(connection, collaborationErrorFrame(ERRORS.notSeeded, "A página ainda não foi inicializada."));
          }
          const update = fromBase64(message.update);
          try {
            Y.applyUpdate(room.doc, update, connection);
          } catch {
            return send(connection, collaborationErrorFrame(ERRORS.invalidUpdate, "Atualização inválida."));
          }
          // Stored before anyone hears of it: the acknowledgement tells the sender the edit is kept.
          store.sharedPageUpdates.set(randomUUID(), {
            documentId: room.documentId,
            generation: room.generation,
            update: message.update,
          });
          if (store.sharedPageUpdates.group(room.documentId).length >= COMPACT_AFTER_UPDATES) compact(room);
          deps.commit();
          if (message.type === "page:update") send(connection, { type: "page:ack", updateId: message.updateId });
          for (const other of others()) send(other, { type: "page:update", update: message.update });
          return;
        }
        case "page:seed-complete":
          if (room.seedHolder !== connection) return;
          room.seeded = true;
          room.seedHolder = null;
          compact(room);
          deps.commit();
          for (const each of room.connections) send(each, { type: "page:seed-complete" });
          return;
        case "awareness":
          if (!isAwarenessUpdate(fromBase64(message.update))) {
            return send(connection, invalidMessage());
          }
          connection.awareness = message.update;
          for (const other of others()) send(other, { type: "awareness", update: message.update });
          return;
        case "board:ops":
        case "board:snapshot": {
          const board = room.kind === "board" ? boardDocument(room) : null;
          if (board === null) {
            return send(connection, collaborationErrorFrame(ERRORS.notABoard, "Este documento não é um quadro."));
          }
          if (connection.mode !== "write") {
            return send(connection, collaborationErrorFrame(ERRORS.readOnly, "Esta conexão é somente leitura."));
          }
          try {
            if (message.type === "board:ops") boardOps(room, connection, board, message.messageId, message.ops);
            else boardSnapshot(connection, board, message.throughSeq, message.data);
          } catch (error) {
            if (error instanceof StoreWriteError) throw error;
            const known = error instanceof HttpError;
            send(
              connection,
              known
                ? collaborationErrorFrame(error.code, error.message, isRecord(error.details) ? { details: error.details } : {})
                : invalidMessage(),
            );
          }
          return;
        }
      }
    };

    socket.on("message", (data: RawData, binary: boolean) => {
      if (!budget.take(rawSize(data))) {
        sendTo(socket, collaborationErrorFrame(ERRORS.rateLimited, "Mensagens demais em pouco tempo.", { fatal: true }));
        socket.close(CLOSE.tooMany, "rate");
        return;
      }
      if (binary) return;
      const read = readClientFrame(data.toString());
      if (read.kind !== "frame") {
        sendTo(socket, read.kind === "malformed" ? malformedAnswer(read.type, read.path) : invalidMessage());
        return;
      }
      const parsed = read.frame;
      if (joined === null) {
        if (parsed.type === "hello") hello(parsed);
        else socket.close(CLOSE.noHello, "hello");
        return;
      }
      const { room, connection } = joined;
      try {
        handle(room, connection, parsed);
      } catch (error) {
        if (!(error instanceof StoreWriteError)) {
          sendTo(socket, invalidMessage());
        } else if (room.kind === "page") {
          failRoom(room);
        } else {
          // The batch was not kept: the client sends it again after the catch-up of its next connection.
          send(connection, collaborationErrorFrame(ERRORS.internal, "Não foi possível guardar a alteração."));
          socket.close(CLOSE.storeFailed, "store");
        }
      }
    });

    socket.on("close", () => {
      clearTimeout(waitForHello);
      if (joined === null) return;
      const { room, connection } = joined;
      room.connections.delete(connection);
      if (connection.awarenessClientId !== null) {
        for (const other of room.connections) send(other, { type: "presence:leave", clientId: connection.awarenessClientId });
      }
      if (room.seedHolder === connection) {
        room.seedHolder = null;
        offerSeed(room);
      }
      if (room.connections.size === 0 && rooms.get(room.documentId) === room) leave(room);
    });
  }

  /**
   * The last person left: a page's log is folded into its state and the version of the room's work closes;
   * the room goes from memory until someone comes back.
   */
  function leave(room: Room): void {
    rooms.delete(room.documentId);
    if (room.kind !== "page") return;
    history.roomEmptied(room.documentId);
    try {
      compact(room);
      deps.commit();
    } catch (error) {
      // Reported by the store; the log it could not fold stays where it was.
      if (!(error instanceof StoreWriteError)) throw error;
    }
  }

  /** The board of a board room, as the store has it now; null once it is gone or no longer a board. */
  function boardDocument(room: Room): StoredDocument | null {
    const document = store.documents.get(room.documentId);
    return document !== undefined && document.kind === "board" && document.generation === room.generation ? document : null;
  }

  /** The batches after the client's sequence, or stale when they cannot be sent (too far behind, or ahead). */
  function catchUp(connection: Connection, board: StoredDocument, lastSeq: number | undefined): void {
    const sequences = boardSequences(store, board);
    const batches = boardBatchesAfter(store, board, lastSeq ?? sequences.lastSeq);
    const bytes = batches?.reduce((total, batch) => total + batch.byteSize, 0) ?? 0;
    if (batches === null || bytes > CATCHUP_MAX_BYTES) {
      send(connection, { type: "board:stale", ...sequences });
      return;
    }
    send(connection, {
      type: "board:catchup",
      updates: batches.map((batch) => ({ baseSeq: batch.baseSeq, data: batch.data })),
      ...sequences,
    });
  }

  /** Sends a board acknowledgement now, after the configured delay, or not at all while answers are dropped. */
  function acknowledge(connection: Connection, frame: ServerFrame<"board:ack">): void {
    if (boardControls.dropAnswers > 0) {
      boardControls.dropAnswers -= 1;
      return;
    }
    if (boardControls.ackDelayMs > 0) setTimeout(() => send(connection, frame), boardControls.ackDelayMs);
    else send(connection, frame);
  }

  /**
   * One message of operations: stored at the board's sequence in the same log the HTTP path writes (the
   * message id is the batch id, so a message sent again is recognised), acknowledged, passed on.
   */
  function boardOps(room: Room, connection: Connection, board: StoredDocument, messageId: string, ops: BoardWireOp[]): void {
    const id = messageId.toLowerCase();
    const before = boardSequences(store, board);
    const stored = findBoardBatch(store, board, id);
    if (stored !== undefined) {
      acknowledge(connection, {
        type: "board:ack",
        messageId,
        seq: stored.baseSeq + stored.opCount,
        lastSeq: before.lastSeq,
        duplicate: true,
      });
      return;
    }
    const data = JSON.stringify({
      format: BOARD_OPS_FORMAT,
      formatVersion: BOARD_FORMAT_VERSION,
      schemaVersion: 1,
      documentId: board.id,
      generation: board.generation,
      baseSeq: before.lastSeq,
      ops,
    });
    const payload = { codec: BOARD_CONTENT_CODEC, mediaType: BOARD_OPS_MEDIA_TYPE, formatVersion: BOARD_FORMAT_VERSION, data };
    if (Buffer.byteLength(data) > CONTENT_LIMITS.opsBytes) {
      throw new HttpError(413, "CONTENT_TOO_LARGE", "O lote excede o tamanho máximo.");
    }
    const appended = appendBoardBatch(
      store,
      board,
      { batchId: id, baseSeq: before.lastSeq, payload },
      connection.userId,
      isoNow(deps),
    );
    deps.commit();
    const seq = appended.batch.baseSeq + appended.batch.opCount;
    const { lastSeq } = appended.sequences;
    acknowledge(connection, { type: "board:ack", messageId, seq, lastSeq, duplicate: false });
    for (const other of room.connections) {
      if (other !== connection) {
        send(other, { type: "board:ops", ops, seq, actorId: connection.userId, lastSeq });
      }
    }
  }

  function boardSnapshot(connection: Connection, board: StoredDocument, throughSeq: number, data: string): void {
    const payload = {
      codec: BOARD_CONTENT_CODEC,
      mediaType: BOARD_SNAPSHOT_MEDIA_TYPE,
      formatVersion: BOARD_FORMAT_VERSION,
      data,
    };
    saveBoardSnapshot(store, board, { throughSeq, payload }, connection.userId, isoNow(deps));
    deps.commit();
    send(connection, { type: "board:snapshot-ack", ...boardSequences(store, board) });
  }

  const roomsOf = (documentId: string | undefined) =>
    [...rooms.values()].filter((room) => documentId === undefined || room.documentId === documentId.toLowerCase());

  /** The document moved to a new generation: its shared state is left behind and everyone in its rooms is told. */
  function generationReplaced(documentId: string): void {
    store.sharedPages.delete(documentId);
    store.sharedPageUpdates.deleteGroup(documentId);
    for (const room of roomsOf(documentId)) {
      for (const connection of room.connections) {
        send(connection, collaborationErrorFrame(ERRORS.generationChanged, "O documento foi substituído."));
      }
      closeRoom(room, CLOSE.generationChanged, "generation");
    }
  }

  const controls: Route[] = [
    controlRoute(
      "/api/collaboration/close",
      z.strictObject({
        documentId: uuidSchema.optional(),
        code: z.number().int().min(1000).max(4999),
        reason: z.string().max(120).default(""),
      }),
      ({ documentId, code, reason }) => {
        for (const room of roomsOf(documentId)) for (const connection of room.connections) connection.socket.close(code, reason);
      },
    ),
    controlRoute("/api/collaboration/pongs", z.strictObject({ muted: z.boolean() }), ({ muted }) => {
      pongsMuted = muted;
    }),
    // Board answers: the next `drop` messages of operations are stored but never acknowledged; acknowledgements
    // wait `ackDelayMs`.
    controlRoute(
      "/api/collaboration/acks",
      z.strictObject({
        drop: z.number().int().min(0).max(1000).optional(),
        ackDelayMs: z.number().int().min(0).max(60_000).optional(),
      }),
      ({ drop, ackDelayMs }) => {
        if (drop !== undefined) boardControls.dropAnswers = drop;
        if (ackDelayMs !== undefined) boardControls.ackDelayMs = ackDelayMs;
      },
    ),
    controlRoute("/api/collaboration/generation", z.strictObject({ documentId: uuidSchema }), ({ documentId }) => {
      const found = store.documents.get(documentId.toLowerCase());
      if (found === undefined) throw new HttpError(404, "NOT_FOUND", "Documento não encontrado.");
      const document = store.documents.put({ ...found, generation: found.generation + 1 });
      generationReplaced(document.id);
      return { generation: document.generation };
    }),
    controlRoute(
      "/api/collaboration/send",
      z.strictObject({ documentId: uuidSchema.optional(), text: z.string().max(60_000) }),
      ({ documentId, text }) => {
        for (const room of roomsOf(documentId)) for (const connection of room.connections) connection.socket.send(text);
      },
    ),
  ];

  return {
    routes,
    controls,
    upgrade: (req, socket, head) => {
      const path = new URL(req.url ?? "/", "http://service").pathname;
      if (path !== COLLABORATION_PATH) return false;
      // A connection that breaks during the handshake ends there.
      socket.on("error", () => socket.destroy());
      sockets.handleUpgrade(req, socket, head, accept);
      return true;
    },
    generationReplaced,
    reset: () => {
      for (const room of [...rooms.values()]) closeRoom(room, CLOSE.restarting, "reset");
      tickets.clear();
      pongsMuted = false;
      boardControls.dropAnswers = 0;
      boardControls.ackDelayMs = 0;
    },
    close: () => {
      for (const client of sockets.clients) client.terminate();
    },
    liveDocument: (documentId) => {
      const room = rooms.get(documentId);
      return room !== undefined && room.kind === "page" && room.seeded ? room.doc : null;
    },
  };
}
