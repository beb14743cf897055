import { useQuery } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { LoadingLine } from "../../frame/placeholders";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { publicAssetAddress, publicPageQuery } from "./public-reads";
import { publishedPage, publishedSanitiser } from "./published-html";
import { PublishedPageContent } from "./published-page-content";

const FIRST_HEIGHT = 540;
const LEAST_HEIGHT = 320;

/**
 * The frame as tall as its content: measured whenever the content's box changes size (blocks moving in,
 * pictures arriving after them, the width changing) and on the window's resize.
 */
function useContentHeight() {
  const frame = useRef<HTMLIFrameElement>(null);
  const [height, setHeight] = useState(FIRST_HEIGHT);
  const watching = useRef<ResizeObserver | null>(null);
  const measure = useCallback(() => {
    const element = frame.current;
    // The root's own box, not its scroll height: that never falls below the frame's height, so a page that
    // became shorter would keep the frame tall.
    const content = element?.contentDocument?.documentElement;
    if (!element || !content) return;
    // The frame's border is part of its height: without it the content would scroll by that much.
    const border = element.offsetHeight - element.clientHeight;
    setHeight(Math.max(LEAST_HEIGHT, Math.ceil(content.getBoundingClientRect().height) + border));
  }, []);
  /** Follows the document the frame has just loaded. */
  const follow = useCallback(() => {
    watching.current?.disconnect();
    const content = frame.current?.contentDocument?.documentElement;
    watching.current = content ? new ResizeObserver(measure) : null;
    if (content) watching.current?.observe(content);
  }, [measure]);
  useEffect(() => {
    window.addEventListener("resize", measure);
    return () => {
      window.removeEventListener("resize", measure);
      watching.current?.disconnect();
    };
  }, [measure]);
  return { frame, height, follow };
}

/** A published page in a frame that runs no script, whatever the page holds. */
export default function PublishedPageBody({ token, title }: { token: string; title: string }) {
  const tr = useTranslate();
  const { locale } = useLocale();
  const read = useQuery(publicPageQuery(token));
  const { frame, height, follow } = useContentHeight();
  const [busy, setBusy] = useState(true);
  const page = useMemo(
    () =>
      read.data
        ? publishedPage({
            title,
            html: read.data.html,
            json: read.data.json,
            locale,
            assetAddress: (assetId) => publicAssetAddress(token, assetId),
          })
        : null,
    [read.data, title, locale, token],
  );
  const sanitise = useMemo(() => publishedSanitiser(), []);
  const content = useMemo(() => (page ? new PublishedPageContent(page.pieces, sanitise) : null), [page, sanitise]);
  const shown = useRef<PublishedPageContent | null>(null);
  const stop = useRef<() => void>(() => undefined);
  useEffect(() => () => stop.current(), [content]);

  const fill = useCallback(() => {
    const body = frame.current?.contentDocument?.body;
    if (!page || !content || !body) return;
    // A frame that loads again starts from an empty body: its content is read from the pieces once more.
    const next = shown.current === content ? new PublishedPageContent(page.pieces, sanitise) : content;
    shown.current = content;
    stop.current();
    setBusy(true);
    follow();
    stop.current = next.showIn(body, (complete) => {
      if (complete) setBusy(false);
    });
  }, [frame, page, content, sanitise, follow]);

  if (read.isPending) return <LoadingLine label={tr("Carregando conteúdo…")} />;
  if (read.isError) {
    return (
      <p role="alert" className="text-sm text-destructive">
        {tr("Não foi possível carregar o conteúdo desta página.")}
      </p>
    );
  }
  if (!page || !content || content.blank) {
    return <p className="text-sm text-muted-foreground">{tr("Esta página ainda não tem conteúdo.")}</p>;
  }
  return (
    <iframe
      ref={frame}
      title={tr("Conteúdo da página")}
      srcDoc={page.frameDocument}
      sandbox="allow-same-origin allow-popups"
      referrerPolicy="no-referrer"
      aria-busy={busy}
      onLoad={fill}
      className="w-full rounded-lg border bg-white"
      style={{ height, colorScheme: "light" }}
    />
  );
}
